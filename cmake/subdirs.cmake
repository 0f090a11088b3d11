# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so a new module or test folder needs no edit of its parent.
file(GLOB _gw_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
list(SORT _gw_children)
foreach(_gw_child IN LISTS _gw_children)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_gw_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_gw_child}/CMakeLists.txt)
    add_subdirectory(${_gw_child})
  endif()
endforeach()
