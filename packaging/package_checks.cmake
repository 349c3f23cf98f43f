# Read by cpack before it makes the package: refuses what would make a broken one (see CMakeLists.txt).
if(CPACK_BRENX_PROBLEMS)
    list(JOIN CPACK_BRENX_PROBLEMS "\n  " problems)
    message(FATAL_ERROR "The Debian package cannot be made:\n  ${problems}")
endif()
