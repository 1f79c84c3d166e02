# A release maker's skin (scripts/make_release.sh --skin DIR): its pictures
# and credits lines in place of the demo art, checked as the build takes them
# and compiled in as the demo art is.
set(INSTALLER_SKIN "" CACHE PATH "Skin folder whose pictures and credits replace the demo art")

add_executable(skin_import ${CMAKE_CURRENT_LIST_DIR}/skin_import.cpp)
target_link_libraries(skin_import PRIVATE Qt6::Gui) # QImageReader

set(INSTALLER_CREDITS_DIR ${CMAKE_CURRENT_BINARY_DIR}/credits)
set(credits_header ${INSTALLER_CREDITS_DIR}/credits_lines.h)

# The pictures a skin holds, by name: each at its design size and, when the
# skin has it, at twice that size.
function(skin_picture_files skin out_names)
  set(names "")
  foreach(name main chooser newfolder small icon)
    list(APPEND names ${name}.png)
    if(EXISTS ${skin}/${name}@2x.png)
      list(APPEND names ${name}@2x.png)
    endif()
  endforeach()
  set(${out_names} ${names} PARENT_SCOPE)
endfunction()

# Makes PICTURE_DIR's pictures and the credits header from the skin.
function(import_skin skin picture_dir picture_files)
  set(inputs ${skin}/credits.txt)
  foreach(file ${picture_files})
    get_filename_component(name ${file} NAME)
    list(APPEND inputs ${skin}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${picture_files} ${credits_header}
    COMMAND skin_import import ${skin} ${picture_dir} ${credits_header}
    DEPENDS skin_import ${inputs}
    COMMENT "Taking the pictures and credits of the skin ${skin}"
    VERBATIM)
endfunction()

# The demo art's credits, beside the generated pictures.
function(demo_credits credits_file)
  add_custom_command(
    OUTPUT ${credits_header}
    COMMAND skin_import credits ${credits_file} ${credits_header}
    DEPENDS skin_import ${credits_file}
    COMMENT "Writing the demo credits"
    VERBATIM)
endfunction()
