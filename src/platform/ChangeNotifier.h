#pragma once

#include <QObject>

namespace ekyc {

// Base of the module's state holders: pages listen to changed() and rebuild.
class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void notifyListeners() { emit changed(); }

signals:
    void changed();
};

} // namespace ekyc
