# Run at install time (release/CMakeLists.txt) on the libraries the
# dependency set put in RELEASE/.installer/libraries: each as the loader's chain of
# names, links to one file (libQt6Core.so.6 -> libQt6Core.so.6.4.2).
#   PATCHELF          patchelf
#   RELEASE           the release folder
#   TRIMMED_ICU_DATA  ICU's data as cut by trim_icu_data.sh
#   ICU_DATA_NAME     the file name of the whole data it stands in for
#
# Leaves every library one regular file under its soname, the name the
# files that need it ask for: a copy onto FAT or exFAT, a disc with Joliet
# names only or a zip made elsewhere keeps no link, and would then find
# none of the libraries by the names asked for (loading the desktop's own Qt,
# where there is one). Each that needs others finds them beside it.

set(lib "${RELEASE}/.installer/libraries")

# ICU's data as cut, in place of the whole, before it takes its soname.
file(COPY_FILE "${TRIMMED_ICU_DATA}" "${lib}/${ICU_DATA_NAME}")

file(GLOB entries LIST_DIRECTORIES false "${lib}/*")
set(libraries "")
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    file(REMOVE "${entry}")
  else()
    list(APPEND libraries "${entry}")
  endif()
endforeach()

foreach(library IN LISTS libraries)
  execute_process(COMMAND "${PATCHELF}" --print-soname "${library}"
    OUTPUT_VARIABLE soname OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(soname STREQUAL "")
    message(FATAL_ERROR "${library} has no soname: nothing would find it by a name it keeps")
  endif()
  set(named "${lib}/${soname}")
  if(NOT library STREQUAL named)
    file(RENAME "${library}" "${named}")
  endif()
  # A search path serves a library that needs others; ICU's data needs none
  # and stays as trim_icu_data.sh made it.
  execute_process(COMMAND "${PATCHELF}" --print-needed "${named}"
    OUTPUT_VARIABLE needed COMMAND_ERROR_IS_FATAL ANY)
  if(NOT needed STREQUAL "")
    execute_process(COMMAND "${PATCHELF}" --set-rpath [[$ORIGIN]] "${named}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
