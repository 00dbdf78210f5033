#pragma once

#include "platform/ChangeNotifier.h"

namespace ekyc {

// The splash screen's state holder: no state of its own.
class SplashScreenNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    // Only tells the listeners; called by step one's back action.
    void setAppInForeground() { notifyListeners(); }
};

} // namespace ekyc
