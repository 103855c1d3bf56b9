// The target constants, in #if and in code; the tests build for Linux.
#if TargetLinux
print("linux")               // expect: linux
#elseif TargetWin32
print("windows")
#else
print("mac")
#endif
#if Not TargetWin32 And (TargetLinux Or TargetMacOS) Then
print("unix-like")           // expect: unix-like
#endif
#if TargetWin32
  #if TargetLinux
  print("never")
  #endif
#else
  #if TargetLinux
  print("nested")            // expect: nested
  #endif
#endif
If TargetLinux And Not TargetMacOS Then print("in code")   // expect: in code
