cmake_minimum_required(VERSION 3.25)
# The include rules of the layers, checked over every source of src/ (SRC):
#   numeric/  includes nothing else of the project;
#   linear/   (the linear-model engine) includes only numeric/;
#   shell/    includes only shell/ (the ports, reports and main window every chain uses);
#   data/     includes only data/, shell/ and numeric/;
#   a procedure's subsystem includes shell/, data/, numeric/ and computations of another
#             subsystem, never another subsystem's chain (<sub>/<sub>_chain.h) or windows
#             (<sub>/ui/, shell/ui and data/ui excepted for the windows' own use);
#   core code (outside ui/) includes no window (any */ui/ header);
#   diagnostics/ (the tests on residuals) includes only shell/, numeric/ and normality/: the
#             procedures hand it plain values;
#   no header includes Eigen (heavy: only the .cpp files that use it);
#   app/ and batch/ assemble the program and may include anything.
# Fails with the list of offending lines.
file(GLOB_RECURSE files ${SRC}/*.h ${SRC}/*.cpp)
file(GLOB tops RELATIVE ${SRC} ${SRC}/*)
set(folders "")
foreach(t IN LISTS tops)
  if(IS_DIRECTORY ${SRC}/${t})
    list(APPEND folders ${t})
  endif()
endforeach()

set(bad "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SRC} ${f})
  string(REGEX MATCH "^[^/]+" own "${rel}")
  if(own STREQUAL "app" OR own STREQUAL "batch")
    continue()
  endif()
  set(inUi FALSE)
  if(rel MATCHES "(^|/)ui/")
    set(inUi TRUE)
  endif()
  if(f MATCHES "\\.h$")
    file(STRINGS ${f} heavy REGEX "^[ \t]*#[ \t]*include[ \t]*<Eigen/")
    if(heavy)
      list(APPEND bad "${rel}: ${heavy} (a header includes no Eigen: only .cpp files do)")
    endif()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
    string(REGEX MATCH "^[^/]+" to "${inc}")
    if(NOT inc MATCHES "/" OR NOT to IN_LIST folders OR to STREQUAL own)
      continue()
    endif()
    set(why "")
    if(own STREQUAL "numeric")
      set(why "numeric/ includes nothing else of the project")
    elseif(own STREQUAL "linear" AND NOT to STREQUAL "numeric")
      set(why "linear/ includes only numeric/")
    elseif(own STREQUAL "shell")
      set(why "shell/ includes no subsystem")
    elseif(own STREQUAL "data" AND NOT to MATCHES "^(shell|numeric)$")
      set(why "data/ includes only shell/ and numeric/")
    elseif(own STREQUAL "diagnostics" AND NOT to MATCHES "^(shell|numeric|normality)$")
      set(why "diagnostics/ includes only shell/, numeric/ and normality/")
    elseif(NOT inUi AND inc MATCHES "(^|/)ui/")
      set(why "core code includes no window")
    elseif(inc MATCHES "^([^/]+)/ui/" AND NOT to MATCHES "^(shell|data)$")
      set(why "a subsystem uses no other subsystem's windows")
    elseif(inc MATCHES "^([^/]+)/([^/]+)_chain\\.h$" AND NOT to MATCHES "^(shell|data)$")
      set(why "a subsystem uses no other subsystem's command chain")
    elseif(to MATCHES "^(app|batch)$")
      set(why "only the program's entries include app/ and batch/")
    endif()
    if(why)
      list(APPEND bad "${rel}: #include \"${inc}\" (${why})")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" msg "${bad}")
  message(FATAL_ERROR "Layering broken:\n${msg}")
endif()
