# The hardening Debian builds its packages with, for the optimised builds
# (which are the ones that get packaged): fortified libc calls, a stack
# protector, and a read-only relocation table bound at start-up. The
# sanitizer and fuzzing builds leave it out: their run-time replaces the
# fortified calls.

if(NOT TELVARO_SANITIZE AND NOT TELVARO_FUZZ)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options(
    -fstack-protector-strong
    -Wformat -Werror=format-security
    $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
