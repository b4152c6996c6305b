# Install step that runs after every other: writes <install>/uninstall/
# plugin.manifest and driver.manifest, one absolute path a line, from the
# files this install put (CMAKE_INSTALL_MANIFEST_FILES). The driver's part is
# its program, its uninstaller and its autostart entry; the root-run helper
# belongs to both, so it stays until the last part goes; the rest is the
# plug-in's. Paths are written with their folders' links resolved, as the
# uninstallers compare them with the resolved install folder; a staged
# install (DESTDIR) lists the paths the files will have, as given.
cmake_policy(PUSH)
cmake_policy(VERSION 3.22)
set(kpm_stage "$ENV{DESTDIR}")
set(kpm_prefix "${CMAKE_INSTALL_PREFIX}")
if(kpm_stage STREQUAL "")
    file(REAL_PATH "${kpm_prefix}" kpm_prefix)
endif()

set(kpm_driver_files "${kpm_prefix}/bin/OvixMIDIDriver" "${kpm_prefix}/bin/DriverUninstaller")
set(kpm_shared_files "${kpm_prefix}/bin/kpm-remove")
set(kpm_plugin_lines "")
set(kpm_driver_lines "")

foreach(kpm_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    set(kpm_path "${kpm_file}")
    if(kpm_stage STREQUAL "")
        get_filename_component(kpm_folder "${kpm_file}" DIRECTORY)
        get_filename_component(kpm_name "${kpm_file}" NAME)
        file(REAL_PATH "${kpm_folder}" kpm_folder)
        set(kpm_path "${kpm_folder}/${kpm_name}")
    else()
        string(FIND "${kpm_path}" "${kpm_stage}" kpm_at)
        if(kpm_at EQUAL 0)
            string(LENGTH "${kpm_stage}" kpm_length)
            string(SUBSTRING "${kpm_path}" ${kpm_length} -1 kpm_path)
        endif()
    endif()
    if(kpm_path MATCHES "/uninstall/(plugin|driver)\\.manifest$")
        continue()
    endif()
    if(kpm_path IN_LIST kpm_shared_files)
        string(APPEND kpm_plugin_lines "${kpm_path}\n")
        string(APPEND kpm_driver_lines "${kpm_path}\n")
    elseif(kpm_path IN_LIST kpm_driver_files OR kpm_file IN_LIST KPM_DRIVER_USER_FILES)
        string(APPEND kpm_driver_lines "${kpm_path}\n")
    else()
        string(APPEND kpm_plugin_lines "${kpm_path}\n")
    endif()
endforeach()

foreach(kpm_kind plugin driver)
    set(kpm_manifest "${kpm_stage}${kpm_prefix}/uninstall/${kpm_kind}.manifest")
    message(STATUS "Installing: ${kpm_manifest}")
    file(WRITE "${kpm_manifest}" "${kpm_${kpm_kind}_lines}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kpm_stage}${kpm_prefix}/uninstall/${kpm_kind}.manifest")
endforeach()
cmake_policy(POP)
