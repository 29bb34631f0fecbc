# Writes a man page with the project's version in its footer: "TELVARO" in
# the first line, the .TH line, becomes "TELVARO VERSION". A page whose first
# line is no such .TH line is refused, so none goes out without its version.
#   cmake -DPAGE=telvaro.1 -DOUTPUT=out/telvaro.1 -DVERSION=1.2.0 -P ManPageVersion.cmake
foreach(required PAGE OUTPUT VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManPageVersion.cmake: -D${required}=... is missing")
  endif()
endforeach()
file(READ "${PAGE}" text)
string(REGEX MATCH "^\\.TH [^\n]* \"TELVARO\" [^\n]*\n" heading "${text}")
if(heading STREQUAL "")
  message(FATAL_ERROR "${PAGE}: the first line must be a .TH line whose source is \"TELVARO\"")
endif()
string(LENGTH "${heading}" length)
string(SUBSTRING "${text}" ${length} -1 rest)
string(REPLACE " \"TELVARO\" " " \"TELVARO ${VERSION}\" " heading "${heading}")
file(WRITE "${OUTPUT}" "${heading}${rest}")
