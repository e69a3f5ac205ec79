# The layer rules of the source tree, run by CTest:
#   cmake -DROOT=<source dir> -P scripts/check-layout.cmake
# 1. Qt headers are included only in platform/qt/, platform/widgets/ and */gui/ folders (the tests
#    mirror that layout).
# 2. A core folder includes only its own folder and the folders below it:
#    platform < app < sites < baton < processing < reports < app/session.
#    Core folders never include the Qt, widget or virtual platform, a window folder or the CLI.
# Every offending line is printed; the script fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P check-layout.cmake")
endif()

set(core_layers platform app sites baton processing reports app/session)

# The core folder a file or an included path belongs to; "" when it is not core code.
function(core_folder path out)
  set(folder "")
  if(path MATCHES "^app/session/[^/]+$")
    set(folder "app/session")
  elseif(path MATCHES "^(platform|app|sites|baton|processing|reports)/[^/]+$")
    set(folder "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/baton/*.h ${ROOT}/baton/*.cpp
     ${ROOT}/processing/*.h ${ROOT}/processing/*.cpp ${ROOT}/sites/*.h ${ROOT}/sites/*.cpp
     ${ROOT}/reports/*.h ${ROOT}/reports/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
# The checker's own fixture breaks the rules on purpose.
list(FILTER files EXCLUDE REGEX "^tests/layout/fixture/")

set(faults 0)
foreach(f ${files})
  set(qt_allowed FALSE)
  if(f MATCHES "(^|/)platform/(qt|widgets)/" OR f MATCHES "(^|/)gui/")
    set(qt_allowed TRUE)
  endif()
  core_folder("${f}" folder)
  if(folder)
    list(FIND core_layers "${folder}" rank)
  endif()

  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" inc "${line}")
    if(NOT qt_allowed AND (inc MATCHES "^Q[A-Za-z0-9]*$" OR inc MATCHES "^Qt[A-Za-z0-9]*/"
                           OR inc MATCHES "^Q[A-Za-z0-9]*\\.h$"))
      message("${f}: includes the Qt header <${inc}> outside platform/qt, platform/widgets and gui")
      math(EXPR faults "${faults} + 1")
    endif()
    if(folder)
      if(inc MATCHES "^platform/(qt|widgets|virtual)/" OR inc MATCHES "(^|/)gui/"
         OR inc MATCHES "^app/cli/")
        message("${f}: core code includes \"${inc}\"")
        math(EXPR faults "${faults} + 1")
      else()
        core_folder("${inc}" target)
        if(target)
          list(FIND core_layers "${target}" target_rank)
          if(target_rank GREATER rank)
            message("${f}: ${folder}/ includes \"${inc}\" from ${target}/, a folder above it")
            math(EXPR faults "${faults} + 1")
          endif()
        endif()
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} layout fault(s) in ${count} files")
endif()
message("layout: ${count} files checked, no fault")
