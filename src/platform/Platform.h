#pragma once

namespace ekyc {

// Which phone platform's branch the module takes. A desktop build runs the Android branch;
// tests switch it to cover both. Undetermined stands for a platform the module cannot tell: it
// takes the other-platform branch unless a caller names its own choice for it.
class Platform
{
public:
    enum Os { IOS, Android, Undetermined };

    static Os current();
    static bool isIOS() { return current() == IOS; }
    static void set(Os os);
};

} // namespace ekyc
