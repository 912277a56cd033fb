# JUCE's modules compiled once into one static library. The framework, the product, the plug-in
# and every test binary link this target, so JUCE is never compiled twice in one build tree.
add_library(qvf_juce STATIC)

find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QVF_CURL REQUIRED IMPORTED_TARGET libcurl)

target_link_libraries(qvf_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_cryptography
        juce::juce_core
    PUBLIC
        juce::juce_recommended_config_flags
        # Debian's JUCE leaves out its bundled image codecs and uses the system's.
        PNG::PNG
        JPEG::JPEG
        PkgConfig::QVF_CURL)

target_compile_definitions(qvf_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_DARK_SPLASH_SCREEN=1
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:qvf_juce,COMPILE_DEFINITIONS>)

# As system headers: the project's warning standard (cmake/QvfWarnings.cmake) is not JUCE's.
target_include_directories(qvf_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:qvf_juce,INCLUDE_DIRECTORIES>)

# A sanitizer build compiles JUCE at -O1, the level the sanitizers are made for: instrumented at
# -O3, JUCE's GUI module alone takes minutes to compile, and optimising it adds nothing to what
# is checked. The fuzz build keeps -O3: there JUCE's speed is how many inputs a run tries.
# (JUCE's recommended flags add -O3 after the target's own options: the sources' options come last.)
if(QVF_SANITIZE AND NOT QVF_BUILD_FUZZERS)
    get_target_property(QVF_JUCE_MODULES_DIR juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
    file(GLOB QVF_JUCE_MODULE_SOURCES ${QVF_JUCE_MODULES_DIR}/juce_*/juce_*.cpp)
    set_source_files_properties(${QVF_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS -O1)
endif()
