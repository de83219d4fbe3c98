# Finds an installed CoolProp and defines the imported target kelvora_coolprop, or leaves
# coolprop_target empty and coolprop_searched listing where it looked.
#
# Three layouts are recognised under every CMAKE_PREFIX_PATH entry (and the system
# directories): a CMake package, a conventional include/ + lib/ install, and CoolProp's own
# install tree, <prefix>/static_library/include with
# <prefix>/static_library/<system>/<bits>bit_<compiler>_<version>/libCoolProp.a (or the same
# under shared_library/), which comes without a package file.

set(coolprop_target "")
set(coolprop_searched "")

find_package(CoolProp CONFIG QUIET)
foreach(candidate CoolProp::CoolProp CoolProp)
  if(TARGET ${candidate} AND NOT coolprop_target)
    set(coolprop_target ${candidate})
  endif()
endforeach()

# The directories of CoolProp's own tree below one prefix that may hold the header and the
# library: a prefix may name the tree's root or one of its *_library folders.
function(coolprop_own_layout_dirs prefix out_include out_library out_searched)
  set(includes "")
  set(libraries "")
  set(searched "")
  foreach(kind static_library shared_library)
    foreach(root ${prefix}/${kind} ${prefix})
      get_filename_component(root_name ${root} NAME)
      if(NOT root_name STREQUAL kind)
        continue()
      endif()
      list(APPEND includes ${root}/include)
      list(APPEND searched ${root}/include ${root}/${CMAKE_SYSTEM_NAME}/*)
      file(GLOB builds LIST_DIRECTORIES true ${root}/${CMAKE_SYSTEM_NAME}/*)
      list(SORT builds COMPARE NATURAL ORDER DESCENDING)  # newest compiler version first
      list(APPEND libraries ${builds})
    endforeach()
  endforeach()
  set(${out_include} ${includes} PARENT_SCOPE)
  set(${out_library} ${libraries} PARENT_SCOPE)
  set(${out_searched} ${searched} PARENT_SCOPE)
endfunction()

if(NOT coolprop_target)
  set(own_includes "")
  set(own_libraries "")
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    coolprop_own_layout_dirs(${prefix} includes libraries searched)
    list(APPEND own_includes ${includes})
    list(APPEND own_libraries ${libraries})
    list(APPEND coolprop_searched ${prefix}/lib/cmake ${prefix}/include ${prefix}/lib ${searched})
  endforeach()

  # CoolProp/CoolProp.h is the header; the flat CoolProp.h of older installs forwards to it.
  find_path(COOLPROP_INCLUDE_DIR NAMES CoolProp/CoolProp.h CoolProp.h
            HINTS ${own_includes} PATH_SUFFIXES include)
  find_library(COOLPROP_LIBRARY NAMES CoolProp coolprop HINTS ${own_libraries})
  if(COOLPROP_INCLUDE_DIR AND COOLPROP_LIBRARY)
    find_package(Threads REQUIRED)
    add_library(kelvora_coolprop UNKNOWN IMPORTED)
    set_target_properties(kelvora_coolprop PROPERTIES
      IMPORTED_LOCATION ${COOLPROP_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${COOLPROP_INCLUDE_DIR}
      INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS};Threads::Threads")
    set(coolprop_target kelvora_coolprop)
  endif()
endif()
