#pragma once

#include <QAccessible>
#include <QString>

namespace ekyc {

// Makes a screen reader hear every `Control` through `Interface`; the control's constructor calls
// it, and the factory is installed once, before a reader can ask about any of them. Qt asks the
// factory about every object a reader meets, the web view's too, which is built without type
// information for a cast: a control is known by its class name alone.
template<class Control, class Interface>
void announceThrough()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className != QLatin1String(Control::staticMetaObject.className()))
                return nullptr;
            return new Interface(static_cast<Control *>(object));
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ekyc
