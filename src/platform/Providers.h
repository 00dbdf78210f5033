#pragma once

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace ekyc {

class ProviderNotFound : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The root registry of state holders. Factories are registered once, in a fixed order; each holder
// is created on its first get<T>() and lives until the registry goes (the module is torn down),
// when holders are deleted in reverse registration order.
class Providers
{
public:
    Providers() = default;
    ~Providers();
    Providers(const Providers &) = delete;
    Providers &operator=(const Providers &) = delete;

    template<std::derived_from<QObject> T>
    void add(std::function<T *()> create = [] { return new T; })
    {
        addEntry(typeid(T), T::staticMetaObject.className(), [create = std::move(create)]() -> QObject * {
            return create();
        });
    }

    // Throws ProviderNotFound for a type never registered.
    template<std::derived_from<QObject> T>
    T &get()
    {
        return *static_cast<T *>(holder(typeid(T), T::staticMetaObject.className()));
    }

    template<std::derived_from<QObject> T>
    bool isCreated() const
    {
        const Entry *entry = find(typeid(T));
        return entry && entry->holder;
    }

    // Class names in registration order.
    QStringList registeredTypes() const;

private:
    struct Entry
    {
        std::type_index type;
        const char *name;
        std::function<QObject *()> create;
        std::unique_ptr<QObject> holder;
        bool creating = false;
    };

    void addEntry(std::type_index type, const char *name, std::function<QObject *()> create);
    QObject *holder(std::type_index type, const char *name);
    const Entry *find(std::type_index type) const;

    std::vector<Entry> entries_;
};

} // namespace ekyc
