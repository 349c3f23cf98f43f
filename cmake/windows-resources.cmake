# brenx.exe's resources (brenx/windows/brenx.rc.in): the icon, drawn from packaging/brenx.svg by
# rsvg-convert and packed by make-ico.sh; the manifest; the version information from the project's version
# and the vendor's name.
find_program(BRENX_RSVG_CONVERT rsvg-convert REQUIRED)

function(brenx_add_windows_resources target)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated/windows)
    set(svg ${PROJECT_SOURCE_DIR}/packaging/brenx.svg)
    set(entries)
    set(pngs)
    foreach(size 16 20 24 32 40 48 64 256)
        set(png ${generated}/icon-${size}.png)
        add_custom_command(OUTPUT ${png} DEPENDS ${svg} COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
                           COMMAND ${BRENX_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg})
        list(APPEND entries ${size}:${png})
        list(APPEND pngs ${png})
    endforeach()
    set(brenx_icon ${generated}/brenx.ico)
    add_custom_command(OUTPUT ${brenx_icon} DEPENDS ${pngs} ${PROJECT_SOURCE_DIR}/cmake/make-ico.sh
                       COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/make-ico.sh ${brenx_icon} ${entries})
    set(brenx_manifest ${PROJECT_SOURCE_DIR}/brenx/windows/brenx.exe.manifest)
    math(EXPR brenx_rc_minor "${PROJECT_VERSION_MINOR} + 0") # "002" is no octal number
    string(REPLACE "\"" "\"\"" brenx_rc_vendor_name "${BRENX_VENDOR_NAME}")
    configure_file(${PROJECT_SOURCE_DIR}/brenx/windows/brenx.rc.in ${generated}/brenx.rc @ONLY)
    set_source_files_properties(${generated}/brenx.rc PROPERTIES OBJECT_DEPENDS "${brenx_icon};${brenx_manifest}")
    target_sources(${target} PRIVATE ${generated}/brenx.rc)
endfunction()
