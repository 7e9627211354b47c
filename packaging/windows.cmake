# The Windows packages: a zip of the program with its sounds and a short readme,
# and an installer made with NSIS (Start-menu entry, uninstaller, an entry in
# the system's list of programs).
set(ZOVRYN_STAGE ${PROJECT_BINARY_DIR}/stage/Zovryn)
set(ZOVRYN_ZIP ${PROJECT_BINARY_DIR}/zovryn-${PROJECT_VERSION}-windows.zip)
set(ZOVRYN_INSTALLER ${PROJECT_BINARY_DIR}/zovryn-${PROJECT_VERSION}-setup.exe)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(ZOVRYN_MAKENSIS makensis)

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)

add_custom_command(OUTPUT ${ZOVRYN_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOVRYN_STAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOVRYN_STAGE}/sounds
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zovryn> ${ZOVRYN_STAGE}/zovryn.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${ZOVRYN_CUE_FILES} ${ZOVRYN_STAGE}/sounds
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${ZOVRYN_STAGE}/README.txt
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/pack_zip.py ${ZOVRYN_ZIP} ${ZOVRYN_STAGE}
    DEPENDS zovryn ${ZOVRYN_CUE_FILES} ${CMAKE_CURRENT_BINARY_DIR}/README.txt
            ${PROJECT_SOURCE_DIR}/packaging/pack_zip.py
    COMMENT "Making the zip of the Windows program")
set(ZOVRYN_PACKAGES ${ZOVRYN_ZIP})

if(ZOVRYN_MAKENSIS)
    # What the uninstaller removes of the sounds, from their one list.
    set(zovryn_cue_deletes "")
    foreach(basename IN LISTS ZOVRYN_CUE_BASENAMES)
        string(APPEND zovryn_cue_deletes "Delete \"$INSTDIR\\sounds\\${basename}\"\n")
    endforeach()
    set(ZOVRYN_CUE_DELETES ${CMAKE_CURRENT_BINARY_DIR}/cue_deletes.nsh)
    file(CONFIGURE OUTPUT ${ZOVRYN_CUE_DELETES} CONTENT "${zovryn_cue_deletes}" @ONLY)
    add_custom_command(OUTPUT ${ZOVRYN_INSTALLER}
        COMMAND ${ZOVRYN_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
                -DSTAGE=${ZOVRYN_STAGE} -DICON=${PROJECT_SOURCE_DIR}/icons/zovryn.ico
                -DCUE_DELETES=${ZOVRYN_CUE_DELETES}
                -DOUTFILE=${ZOVRYN_INSTALLER} ${PROJECT_SOURCE_DIR}/packaging/zovryn.nsi
        DEPENDS ${ZOVRYN_ZIP} ${PROJECT_SOURCE_DIR}/packaging/zovryn.nsi ${ZOVRYN_CUE_DELETES}
        COMMENT "Making the Windows installer")
    list(APPEND ZOVRYN_PACKAGES ${ZOVRYN_INSTALLER})
endif()
add_custom_target(windows_packages ALL DEPENDS ${ZOVRYN_PACKAGES})
