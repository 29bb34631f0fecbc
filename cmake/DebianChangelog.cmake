# The release notes (NEWS.md) are what people write; debian/changelog is
# made from them, never by hand (scripts/write-changelog.sh). Run as a script:
#   cmake -DNEWS=NEWS.md -DCONTROL=debian/control -DVERSION=1.2.0
#         -DOUTPUT=debian/changelog -P DebianChangelog.cmake
# With -DCHECK=ON it writes nothing and fails when OUTPUT differs from what
# the notes give (the test suite checks the committed file so).
# A release is a "## VERSION (YYYY-MM-DD)" heading and its "- " items (with
# indented continuation lines); the newest release must be VERSION, so the
# notes cannot fall behind the program. Releases go newest first, each with a
# lower version and no later date than the one above it, and each date must
# exist. Under a release, any other line than an item, its continuation or a
# blank line is refused: the changelog would lose it. The package name and
# the maintainer come from the control file's source stanza.

foreach(required NEWS CONTROL OUTPUT VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "DebianChangelog.cmake: -D${required}=... is missing")
  endif()
endforeach()

file(STRINGS "${CONTROL}" source_line REGEX "^Source: " LIMIT_COUNT 1)
file(STRINGS "${CONTROL}" maintainer_line REGEX "^Maintainer: " LIMIT_COUNT 1)
if(NOT source_line OR NOT maintainer_line)
  message(FATAL_ERROR "${CONTROL}: no Source or Maintainer field")
endif()
string(REGEX REPLACE "^Source: *" "" PACKAGE "${source_line}")
string(REGEX REPLACE "^Maintainer: *" "" MAINTAINER "${maintainer_line}")

# Debian dates name the weekday (Sakamoto's method; 0 is Sunday).
function(debian_date year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

file(READ "${NEWS}" text)
# One list element per line; a ';' in the notes must not split a line.
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(result "")
set(open_entry "")
set(first_version "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(day_text "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    math(EXPR year "${CMAKE_MATCH_2}")
    math(EXPR month "1${CMAKE_MATCH_3} - 100")
    math(EXPR day "1${CMAKE_MATCH_4} - 100")
    set(last_day 0)
    if(month GREATER_EQUAL 1 AND month LESS_EQUAL 12)
      set(days_in_month 31 28 31 30 31 30 31 31 30 31 30 31)
      math(EXPR index "${month} - 1")
      list(GET days_in_month ${index} last_day)
      # February has a 29th in leap years: every fourth year, but of the
      # century years only every fourth one (2000, not 1900).
      math(EXPR by4 "${year} % 4")
      math(EXPR by100 "${year} % 100")
      math(EXPR by400 "${year} % 400")
      if(month EQUAL 2 AND by4 EQUAL 0 AND (NOT by100 EQUAL 0 OR by400 EQUAL 0))
        set(last_day 29)
      endif()
    endif()
    if(day LESS 1 OR day GREATER last_day)
      message(FATAL_ERROR "${NEWS}: no such date in \"${line}\"")
    endif()
    math(EXPR date_number "${year} * 10000 + ${month} * 100 + ${day}")
    if(first_version STREQUAL "")
      set(first_version ${version})
    elseif(NOT version VERSION_LESS previous_version OR date_number GREATER previous_date)
      message(FATAL_ERROR "${NEWS}: \"${line}\" stands below ${previous_version} of "
                          "${previous_day}; releases go newest first, each with a lower version "
                          "and no later date than the one above it")
    endif()
    set(previous_version ${version})
    set(previous_date ${date_number})
    set(previous_day ${day_text})
    string(APPEND result "${open_entry}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    debian_date(${year} ${month} ${day} date)
    set(open_entry "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${NEWS}: a release heading is \"## VERSION (YYYY-MM-DD)\", not \"${line}\"")
  elseif(NOT first_version STREQUAL "")
    if(line MATCHES "^- (.*)$")
      string(APPEND result "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)$")
      string(APPEND result "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${NEWS}: \"${line}\" is neither a \"- \" item nor an indented line "
                          "of one, so the changelog would leave it out")
    endif()
  endif()
endforeach()

if(NOT first_version STREQUAL VERSION)
  message(FATAL_ERROR "${NEWS}: the newest release is \"${first_version}\", "
                      "but the program is ${VERSION}; add its notes at the top")
endif()
string(REGEX REPLACE "\n\n$" "\n" entry_end "${open_entry}")
set(changelog "${result}${entry_end}")
if(CHECK)
  file(READ "${OUTPUT}" committed)
  if(NOT committed STREQUAL changelog)
    message(FATAL_ERROR "${OUTPUT} is not what ${NEWS} gives: run scripts/write-changelog.sh "
                        "and commit both")
  endif()
else()
  file(WRITE "${OUTPUT}" "${changelog}")
endif()
