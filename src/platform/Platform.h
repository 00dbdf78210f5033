#pragma once

namespace ekyc {

// Which phone platform's branch the module takes. A desktop build runs the Android branch;
// tests switch it to cover both.
class Platform
{
public:
    enum Os { IOS, Android };

    static Os current();
    static bool isIOS() { return current() == IOS; }
    static void set(Os os);
};

} // namespace ekyc
