#pragma once

#include <QString>

#include <optional>

namespace ekyc {

// In-memory store of the access token ("JWT") handed out during registration; never written anywhere.
class AppData
{
public:
    static AppData &instance();

    AppData(const AppData &) = delete;
    AppData &operator=(const AppData &) = delete;

    void setValue(const QString &value);
    std::optional<QString> getValue() const;

private:
    AppData() = default;

    std::optional<QString> _jwt;
};

} // namespace ekyc
