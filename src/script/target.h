#pragma once
// The platform a script is compiled for: #if TargetWin32 and kin, and the Boolean constants of the
// same names in code.

namespace script {

enum class Target { Win32, MacOS, Linux };

}  // namespace script
