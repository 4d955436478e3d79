# liblanternix: the API of include/lanternix on the core's static libraries,
# which are linked in whole and hidden, so that it exports the API alone.
# The command line and the window go on linking the static libraries.
set_target_properties(lanternix_script lanternix_formats lanternix_frontend PROPERTIES POSITION_INDEPENDENT_CODE ON)

file(GLOB LIB_SOURCES CONFIGURE_DEPENDS src/lib/*.cpp)
# Objects for the shared library, the Python module and the library's tests alike.
add_library(lanternix_api OBJECT ${LIB_SOURCES})
target_include_directories(lanternix_api PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(lanternix_api PRIVATE lanternix_core)
set_target_properties(lanternix_api PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(lanternix_shared SHARED $<TARGET_OBJECTS:lanternix_api>)
target_include_directories(lanternix_shared PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(lanternix_shared PRIVATE lanternix_core)
# The static libraries' own symbols (and the standard library's inline ones) stay inside.
target_link_options(lanternix_shared PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/lanternix.map)
set_property(TARGET lanternix_shared APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/lanternix.map)
set_target_properties(lanternix_shared PROPERTIES OUTPUT_NAME lanternix EXPORT_NAME lanternix
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_library(Lanternix::lanternix ALIAS lanternix_shared)

include(CMakePackageConfigHelpers)
install(TARGETS lanternix_shared EXPORT LanternixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/lanternix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
set(LANTERNIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lanternix)
install(EXPORT LanternixTargets NAMESPACE Lanternix:: DESTINATION ${LANTERNIX_CMAKE_DIR})
configure_package_config_file(cmake/LanternixConfig.cmake.in ${CMAKE_BINARY_DIR}/LanternixConfig.cmake
  INSTALL_DESTINATION ${LANTERNIX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/LanternixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/LanternixConfig.cmake ${CMAKE_BINARY_DIR}/LanternixConfigVersion.cmake
  DESTINATION ${LANTERNIX_CMAKE_DIR})
# Relative to the .pc file, so that an install under any --prefix finds itself.
file(RELATIVE_PATH PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/lanternix.pc.in ${CMAKE_BINARY_DIR}/lanternix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/lanternix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
