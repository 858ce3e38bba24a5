# The part the mingw-w64 toolchain files share; MORVELLO_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MORVELLO_MINGW_TRIPLE})
# The POSIX-threads flavour: its C++ runtime has std::thread and std::mutex.
set(CMAKE_C_COMPILER ${MORVELLO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVELLO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVELLO_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MORVELLO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Everything linked in, the threads library too: the program imports system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests run under Wine, each in a prefix of its own (tests/wine/run-in-prefix.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/run-in-prefix.sh)
