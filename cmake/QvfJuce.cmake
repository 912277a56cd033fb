# The JUCE found is the one whose insides this project was reviewed against (QvfJuceFollowed.cmake,
# the list in JuceFollowedFiles.txt), or the configure stops here.
include(${CMAKE_CURRENT_LIST_DIR}/QvfJuceFollowed.cmake)
get_target_property(QVF_JUCE_MODULES_DIR juce::juce_core INTERFACE_JUCE_MODULE_PATH)
qvf_refuse_changed_juce_files(${QVF_JUCE_MODULES_DIR})

# JUCE's modules compiled once into one static library. The framework, the product, the plug-in
# and every test binary link this target, so JUCE is never compiled twice in one build tree.
add_library(qvf_juce STATIC)

find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
# Only curl's headers: JUCE opens libcurl itself the first time a URL is fetched (the crash
# reports are the only user of the network), so a host loading the plug-in never pays for libcurl
# and the libraries it pulls in. JUCE tries "libcurl.so" and then "libcurl.so.4", the name
# Debian's run-time package installs. Where neither opens, JUCE would call through null pointers:
# the crash-report submitter tries the same names first and sends nothing then.
pkg_check_modules(QVF_CURL REQUIRED libcurl)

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
        JPEG::JPEG)
target_include_directories(qvf_juce SYSTEM PRIVATE ${QVF_CURL_INCLUDE_DIRS})

target_compile_definitions(qvf_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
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
# is checked. The fuzz targets share that build (scripts/run-tests.sh): a few more inputs a second
# are not worth compiling JUCE twice.
# (JUCE's recommended flags add -O3 after the target's own options: the sources' options come last.)
#
# Clang's undefined-behaviour set is wider than GCC's. Two of its checks stop in JUCE's own code on
# every run, where nothing of ours is at fault: the image convolution (drop shadows) forms a pixel
# pointer before the image's start, and a NaN value turned into text converts it to an int first.
# JUCE's compilation units go without those two; our code keeps them.
if(QVF_SANITIZE)
    file(GLOB QVF_JUCE_MODULE_SOURCES ${QVF_JUCE_MODULES_DIR}/juce_*/juce_*.cpp)
    set(QVF_JUCE_SANITIZE_OPTIONS -O1)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND QVF_SANITIZE MATCHES "undefined")
        list(APPEND QVF_JUCE_SANITIZE_OPTIONS -fno-sanitize=pointer-overflow,float-cast-overflow)
    endif()
    set_source_files_properties(${QVF_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "${QVF_JUCE_SANITIZE_OPTIONS}")
endif()

# JUCE's VST3 client reads the bytes a host hands to IComponent::setState with loaders that trust
# every size they find: a project cut short crashes the host before the processor's own checks are
# reached. qvf_use_checked_vst3_client builds a plug-in's VST3 bundle from a copy of the client in
# which those bytes first pass the framework's checked reader (Vst3ComponentState) and only the
# chunk it finds reaches the client's restore; the host's stream is read in one bounded way, the
# host hears of every state refused, and no exception leaves setState or getState (below). The
# copy also makes a component under one hold of
# the message-manager lock, and its message thread answers that lock without first sleeping out a
# millisecond (below). It is made when the build is configured, from the installed JUCE, never
# edited in place; a client whose loader, component factory or message loop is not the one changed
# here stops the configuration instead of building the unchecked path. The files copied are on the
# list of JUCE's followed files, so any other change to them stops the configure before this.
# Replaces old with new in the text held by the variable text_var names; a text without old (a
# JUCE whose source is not the one a copy expects) stops the configuration, saying why.
function(qvf_replace_in_copy text_var old new reason)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${reason}")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${${text_var}}")
    set(${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

# Runs the client's call name (its parameters and the arguments that pass them on as given) under
# HostCallGuard: the call's body becomes <name>Unguarded, which the call runs guarded, answering
# kResultFalse, the failure logged as one to <doing>, when an exception escapes it.
function(qvf_guard_in_copy text_var name parameters arguments doing)
    qvf_replace_in_copy(${text_var} "
    tresult PLUGIN_API ${name} (${parameters}) override
    {" "
    tresult PLUGIN_API ${name} (${parameters}) override
    {
        return qvf::HostCallGuard::run (\"${doing}\", (tresult) kResultFalse, [&] { return ${name}Unguarded (${arguments}); });
    }

    tresult ${name}Unguarded (${parameters})
    {"
        "${wrapper_file}: the client's ${name} is not the one this copy guards")
    set(${text_var} "${${text_var}}" PARENT_SCOPE)
endfunction()

function(qvf_use_checked_vst3_client plugin_target)
    set(client_dir ${QVF_JUCE_MODULES_DIR}/juce_audio_plugin_client)
    set(wrapper_file ${client_dir}/VST3/juce_VST3_Wrapper.cpp)
    qvf_read_juce_source(wrapper ${QVF_JUCE_MODULES_DIR} juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)

    # Marked first and counted by the mark: the loader's text holds semicolons, CMake's list separator.
    set(loader_pattern "void loadStateData \\(const void\\* data, int size\\)[ \n]*{[^}]*}")
    string(REGEX REPLACE "${loader_pattern}" "QVF_CHECKED_LOADER" wrapper "${wrapper}")
    string(REGEX MATCHALL "QVF_CHECKED_LOADER" loaders "${wrapper}")
    list(LENGTH loaders loader_count)
    if(NOT loader_count EQUAL 1)
        message(FATAL_ERROR "${wrapper_file}: expected one loadStateData to replace, found ${loader_count}")
    endif()

    # The loader answers whether the state was taken, so that setState can tell the host.
    string(REPLACE "QVF_CHECKED_LOADER" [=[bool loadStateData (const void* data, int size)
    {
        const auto chunk = qvf::Vst3ComponentState::findProcessorChunk (data, (size_t) size);
        return chunk.has_value() && setStateInformation (chunk->bytes.getData(), chunk->size);
    }]=] wrapper "${wrapper}")

    # The client's restore hands the processor its chunk through juce::AudioProcessor's call, which
    # answers nothing: setState answered success for every state the processor refused. The copy
    # hands it to the framework's processor (VeltraneProcessor::restoreHostState), which says
    # whether it took it: the copy is built for the framework's processors alone.
    qvf_replace_in_copy(wrapper [=[
    void setStateInformation (const void* data, int sizeAsInt)
    {]=] [=[
    bool setStateInformation (const void* data, int sizeAsInt)
    {]=]
        "${wrapper_file}: the client's setStateInformation is not the one this copy makes answer")
    qvf_replace_in_copy(wrapper [=[
        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
    }]=] [=[
        auto* framework = dynamic_cast<qvf::VeltraneProcessor*> (pluginInstance);
        jassert (framework != nullptr);
        return framework != nullptr && framework->restoreHostState (data, static_cast<int> (size));
    }]=]
        "${wrapper_file}: the client's setStateInformation does not end as this copy expects")

    # The client has two readers of the host's stream. The one for a stream that tells its size
    # reads every piece into the start of its block (a state the host gives in pieces arrives
    # scrambled), adds a negative count to its length (and then allocates by it), and reads a told
    # size of up to 100 MB before any check; the other grows its block a mebibyte at a time,
    # copying all it holds at each step, with no bound. setState answered success for a state
    # either refused. The copy reads both with Vst3ComponentState::readState, bounded before the
    # first read and by the sizes the layouts' headers declare, each piece in its place; setState
    # answers what the restore answered, and logs a stream that cannot be read from its start.
    qvf_replace_in_copy(wrapper [=[
    bool readFromMemoryStream (IBStream* state)
    {
        FUnknownPtr<ISizeableStream> s (state);
        Steinberg::int64 size = 0;

        if (s != nullptr
             && s->getStreamSize (size) == kResultOk
             && size > 0
             && size < 1024 * 1024 * 100) // (some hosts seem to return junk for the size)
        {
            MemoryBlock block (static_cast<size_t> (size));

            // turns out that Cubase 9 might give you the incorrect stream size :-(
            Steinberg::int32 bytesRead = 1;
            int len;

            for (len = 0; bytesRead > 0 && len < static_cast<int> (block.getSize()); len += bytesRead)
                if (state->read (block.getData(), static_cast<int32> (block.getSize()), &bytesRead) != kResultOk)
                    break;

            if (len == 0)
                return false;

            block.setSize (static_cast<size_t> (len));

            // Adobe Audition CS6 hack to avoid trying to use corrupted streams:
            if (getHostType().isAdobeAudition())
                if (block.getSize() >= 5 && memcmp (block.getData(), "VC2!E", 5) == 0)
                    return false;

            loadStateData (block.getData(), (int) block.getSize());
            return true;
        }

        return false;
    }

    bool readFromUnknownStream (IBStream* state)
    {
        MemoryOutputStream allData;

        {
            const size_t bytesPerBlock = 4096;
            HeapBlock<char> buffer (bytesPerBlock);

            for (;;)
            {
                Steinberg::int32 bytesRead = 0;
                auto status = state->read (buffer, (Steinberg::int32) bytesPerBlock, &bytesRead);

                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                allData.write (buffer, static_cast<size_t> (bytesRead));
            }
        }

        const size_t dataSize = allData.getDataSize();

        if (dataSize <= 0 || dataSize >= 0x7fffffff)
            return false;

        loadStateData (allData.getData(), (int) dataSize);
        return true;
    }]=] [=[
    bool readFromStream (IBStream* state)
    {
        // Some hosts tell a size of 0 or less of a stream that holds bytes (readState reads such
        // a stream as one of unknown size), and one host's told size is not taken at all, as
        // JUCE's client never took it.
        std::optional<Steinberg::int64> toldSize;
        FUnknownPtr<ISizeableStream> s (state);
        Steinberg::int64 size = 0;

        if (s != nullptr && ! getHostType().isFruityLoops() && s->getStreamSize (size) == kResultOk)
            toldSize = size;

        // One host answers its reads with a failure, bytes given or not.
        const auto allData = qvf::Vst3ComponentState::readState (toldSize, [&] (void* buffer, int asked)
        {
            Steinberg::int32 bytesRead = 0;
            const auto status = state->read (buffer, (Steinberg::int32) asked, &bytesRead);
            return status != kResultTrue && ! getHostType().isWavelab() ? -1 : (int) bytesRead;
        });

        if (! allData.has_value())
            return false;

        // Adobe Audition CS6 hack to avoid trying to use corrupted streams:
        if (getHostType().isAdobeAudition())
            if (allData->getSize() >= 5 && memcmp (allData->getData(), "VC2!E", 5) == 0)
                return false;

        return loadStateData (allData->getData(), (int) allData->getSize());
    }]=]
        "${wrapper_file}: the client's readers of the host's stream are not the ones this copy replaces")
    qvf_replace_in_copy(wrapper [=[
        if (state->seek (0, IBStream::kIBSeekSet, nullptr) == kResultTrue)
        {
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            if (readFromUnknownStream (state))
                return kResultTrue;
        }]=] [=[
        // A stream that cannot go back to its start is refused as one whose read fails.
        if (const auto sought = state->seek (0, IBStream::kIBSeekSet, nullptr); sought != kResultTrue)
            qvf::Vst3ComponentState::logRefusal ("its stream did not go back to its start (it answered "
                                                 + String (sought) + ")");
        else if (readFromStream (state))
            return kResultTrue;]=]
        "${wrapper_file}: the client's setState does not call its readers as this copy expects")

    # The calls that read the host's bytes or build blocks as large as the host asks (the state;
    # the buffers of the largest block the host will process, in setupProcessing and setActive)
    # throw std::bad_alloc in a process short of memory, and a host aborts on it: the copy runs
    # them under HostCallGuard, and one that cannot be done is logged and answered as a failure.
    qvf_guard_in_copy(wrapper setState "IBStream* state" "state" "restore the host's state")
    qvf_guard_in_copy(wrapper getState "IBStream* state" "state" "save the state for the host")
    qvf_guard_in_copy(wrapper setupProcessing "Vst::ProcessSetup& newSetup" "newSetup" "prepare for the host's processing")
    qvf_guard_in_copy(wrapper setActive "TBool state" "state" "switch processing on or off for the host")

    # The client takes the message-manager lock inside the component's construction (a temporary
    # of its locked pointers), after the processor is built, and a framework processor is built
    # under that lock too: two takes, each a handshake with the plug-in's message thread when a
    # host's thread makes the instance. The copy takes it once, before both.
    qvf_replace_in_copy(wrapper [=[static FUnknown* createComponentInstance (Vst::IHostApplication* host)
{
    return]=] [=[static FUnknown* createComponentInstance (Vst::IHostApplication* host)
{
    const MessageManagerLock mmLock;
    return]=]
        "${wrapper_file}: createComponentInstance is not the one this copy locks")

    # The client's message thread (JUCE's juce_LinuxMessageThread.h, written into the copy in place
    # of its include) sleeps a millisecond whenever it finds nothing to do, and every one of the
    # lock's takes above waits for it: its idle rounds wait with qvf::MessageThreadIdle instead,
    # which ends as soon as a message or an event arrives.
    set(message_thread_file ${client_dir}/utility/juce_LinuxMessageThread.h)
    qvf_read_juce_source(message_thread ${QVF_JUCE_MODULES_DIR} juce_audio_plugin_client/utility/juce_LinuxMessageThread.h)
    qvf_replace_in_copy(message_thread [=[
        while (! threadShouldExit())
        {
            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }]=] [=[
        qvf::MessageThreadIdle idle;

        while (! threadShouldExit())
        {
            if (dispatchNextMessageOnSystemQueue (true))
                idle.dispatched();
            else
                idle.wait();
        }]=]
        "${message_thread_file}: the message thread's loop is not the one this copy replaces")
    qvf_replace_in_copy(wrapper "#include \"../utility/juce_LinuxMessageThread.h\"\n" "${message_thread}"
        "${wrapper_file}: the message thread is not included where this copy expects")

    # The framework's processor, for the restore above. Its header brings JUCE's GUI module: it is
    # included once the client has asked for that module's X headers, and before the client's own
    # module headers define Component as a macro.
    set(x_headers "#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1\n")
    qvf_replace_in_copy(wrapper "${x_headers}" "${x_headers}#include \"qvf_plugin/common/VeltraneProcessor.h\"\n"
        "${wrapper_file}: the client does not ask for the X headers where this copy expects")

    set(checked_client ${CMAKE_CURRENT_BINARY_DIR}/${plugin_target}CheckedVst3Client.cpp)
    file(WRITE ${checked_client}.new
        "// Made by cmake/QvfJuce.cmake from ${wrapper_file}; edits here are lost.\n"
        "#include \"qvf_plugin/common/HostCallGuard.h\"\n"
        "#include \"qvf_plugin/common/MessageThreadIdle.h\"\n"
        "#include \"qvf_plugin/common/Vst3ComponentState.h\"\n\n"
        "${wrapper}")
    # Copied only when it changed, so a new configuration rebuilds nothing.
    configure_file(${checked_client}.new ${checked_client} COPYONLY)

    # The copy takes the place of JUCE's client source in this directory's targets; the client's
    # own includes are relative to its folder.
    set_source_files_properties(${client_dir}/juce_audio_plugin_client_VST3.cpp PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${plugin_target}_VST3 PRIVATE ${checked_client})
    target_include_directories(${plugin_target}_VST3 PRIVATE ${client_dir}/VST3
        $<TARGET_PROPERTY:qvf,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# What a plug-in of this project is to a host: a VST3 effect that takes and makes no MIDI and is
# never copied into the user's plug-in folders. The product and the benchmarks' reference plug-in
# both pass these to juce_add_plugin, so the reference is built as the product is.
set(QVF_VST3_EFFECT_OPTIONS
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)
