# What ships beside brenx.exe on Windows, listed explicitly rather than collected by a tool: Qt's libraries,
# the plugins the program loads (the window system, the native style, TLS through Windows itself, the SVG
# icons where Qt Svg exists) and, built with MinGW, the compiler's runtime.
function(brenx_install_windows_runtime destination)
    set(libraries Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
    set(plugins platforms Qt6::QWindowsIntegrationPlugin styles Qt6::QWindowsVistaStylePlugin
                tls Qt6::QSchannelBackendPlugin)
    if(TARGET Qt6::Svg)
        list(APPEND libraries Qt6::Svg)
        list(APPEND plugins iconengines Qt6::QSvgIconPlugin)
    endif()
    foreach(library IN LISTS libraries)
        install(FILES $<TARGET_FILE:${library}> DESTINATION ${destination})
    endforeach()
    while(plugins)
        list(POP_FRONT plugins folder plugin)
        install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${destination}/${folder})
    endwhile()
    if(MINGW)
        # The posix-thread runtime the program and Qt were built with, from the compiler's own folder.
        foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT EXISTS "${path}")
                message(FATAL_ERROR "MinGW runtime ${runtime} not found")
            endif()
            install(FILES ${path} DESTINATION ${destination})
        endforeach()
    endif()
endfunction()
