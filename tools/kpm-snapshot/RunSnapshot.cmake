# Runs kpm-snapshot once as CI does and checks what it wrote.
if(NOT DEFINED ENV{DISPLAY})
    message(STATUS "no X display: kpm-snapshot not run")
    return()
endif()
file(REMOVE_RECURSE ${OUT} ${HOME_DIR})
# An empty bank folder, so the chain starts from an empty patch rather than
# the factory bank's first one.
file(MAKE_DIRECTORY ${HOME_DIR}/Documents/OVIX/KPM/fxbanks)
set(ENV{HOME} ${HOME_DIR})
set(ENV{KPM_INSTALL_DIR} ${INSTALL_DIR})
execute_process(COMMAND ${TOOL} ${OUT} --chain Drive_01,Booster --play 0.5:0.25 --click 143,25
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kpm-snapshot failed: ${result}")
endif()
foreach(name window tab amp cab floor strip vu dialog all-catalog all-tuner all-assigner all-patch narrow min)
    if(NOT EXISTS ${OUT}/${name}.png)
        message(FATAL_ERROR "kpm-snapshot wrote no ${name}.png")
    endif()
endforeach()
file(READ ${OUT}/state.txt state)
string(FIND "${state}" "\r" at)
if(NOT at LESS 0)
    message(FATAL_ERROR "state.txt has CR line ends")
endif()
foreach(line "edited=1\n" "original=0\n" "layout=0\n" "tab=1\n" "floor=AmpMdl,Drive_01,Booster\n"
        "floor.cables=0.0>1.0,1.0>2.0,2.0>3.0,3.0>101.0\n" "\nvu=" "\nin_l=" "\nin_r=" "\nout_l=" "\nout_r="
        "\nitem0.type=AmpMdl\n" "\nitem1.type=Drive_01\n" "\nitem2.type=Booster\n" "\nitem1.p0=" "\nitem1.m0="
        "\nitem2.p0=" "\nitem2.m0=" "\namp.type=" "\ncab.type=" "\nmic.type=")
    string(FIND "${state}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "state.txt lacks ${line}:\n${state}")
    endif()
endforeach()

# An amp model with its amplifier from the chain option, then a drag of the
# catalog's first amplifier onto the amp pane before a click on the tuner
# tab: the events run in the order given (the click first would hide the
# catalog), the drop lands in the model just inserted, and the model keeps
# the cabinet and microphone of the first amplifier's combination.
file(REMOVE_RECURSE ${OUT}-amp ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR}/Documents/OVIX/KPM/fxbanks)
execute_process(COMMAND ${TOOL} ${OUT}-amp --chain AmpMdl:GtrAmp_02 --drag 83,115,550,40 --click 143,25
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kpm-snapshot (amp model) failed: ${result}")
endif()
file(READ ${OUT}-amp/state.txt state)
foreach(line "\ntab=1\n" "\nfloor=AmpMdl,AmpMdl\n" "\nfloor.current=1\n" "\nitem1.type=AmpMdl\n"
        "\namp.type=GtrAmp_01\n" "\ncab.type=Cab_14\n" "\nmic.type=Mic_01\n" "\namp=GtrAmp_01\n"
        "\ncabinet=Cab_14\n" "\namp.p2=" "\namp.m2=" "\nmic.p0=")
    string(FIND "${state}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "state.txt of the amp model run lacks ${line}:\n${state}")
    endif()
endforeach()

# The patch tab on an empty bank folder: a new bank, then a click on the
# cell of patch 11 (row 3 of the second column) makes it the engine's patch.
file(REMOVE_RECURSE ${OUT}-patch ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR}/Documents/OVIX/KPM/fxbanks)
execute_process(COMMAND ${TOOL} ${OUT}-patch --click 282,25 --click 108,207 --click 253,290
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kpm-snapshot (patch tab) failed: ${result}")
endif()
file(READ ${OUT}-patch/state.txt state)
foreach(line "bank=0\n" "patch=11\n" "edited=0\n" "tab=3\n")
    string(FIND "${state}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "state.txt of the patch tab run lacks ${line}:\n${state}")
    endif()
endforeach()
