# The hardening Debian builds its packages with, for optimised builds outside
# the package: fortified libc calls, a stack protector, and a read-only
# relocation table bound at start-up. The package build (debian/rules) turns
# it off and takes every flag from dpkg-buildflags instead, so no flag comes
# twice. The sanitizer and fuzzing builds leave it out: their run-time
# replaces the fortified calls.

option(TELVARO_HARDENING "Add Debian's hardening flags to optimised builds" ON)

if(TELVARO_HARDENING AND NOT TELVARO_SANITIZE AND NOT TELVARO_FUZZ)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options(
    -fstack-protector-strong
    -Wformat -Werror=format-security
    $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
