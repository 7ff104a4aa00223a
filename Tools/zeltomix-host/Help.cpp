/*
 * Prints the command-line help on stdout and the pointer to it on stderr. Each command's text is a
 * constant; PrintHelp picks one by the command's name and, for the commands whose work involves
 * the registry, appends a footer naming the registry file in use. The process text is a printf
 * format filled in with the file types and sample formats, while the other texts go out
 * unformatted. An unknown name prints nothing and is reported through the return value, so the
 * caller decides how to treat it.
 */
#include "Help.h"

#include <cstdio>

#include "AudioFiles.h"
#include "Registration.h"

namespace ZeltomixHost {

namespace {

// Footer shared by several help texts. The path is asked for at the moment of printing, so it
// shows the file that applies in the environment of this run and not a fixed default.
void Registry()
{
    // The leading newline leaves a blank line after the help text, which ends in a newline of its
    // own. The path goes in as an argument, so a percent sign in it prints unchanged, and the
    // temporary string lives until printf returns.
    std::printf("\nRegistry: a file, $ZM_REGISTRY_FILE when set, else $XDG_CONFIG_HOME/ZeltoMix/registry.txt\n"
                "(~/.config/ZeltoMix/registry.txt without XDG_CONFIG_HOME). Here: %s\n",
                RegistryFile().c_str());
}

// Shown for no command and for "help". Each command listed here has a branch in PrintHelp; a new
// command needs its line here, a text of its own and such a branch, or "help NAME" is answered as
// unknown. The literals join without separators, so each line has to carry its own \n.
const char* const kOverview =
    "Usage: zeltomix-host COMMAND [ARGUMENTS] [OPTIONS]\n"
    "Runs DirectX audio plug-in modules from the command line.\n"
    "\n"
    "Commands:\n"
    "  process MODULE IN OUT   stream an audio file through the module's filter into an audio file\n"
    "  play MODULE IN          stream an audio file through the module's filter to the sound device\n"
    "  info MODULE             list the module's media parameters with their real ranges and units\n"
    "  editor MODULE           open the module's editor live on the display (--png OUT: save it as PNG)\n"
    "  plugins                 list the VST 2 and VST3 plug-ins the plug-in folders hold\n"
    "  register MODULE         register the module (for hosts; process and info need no registration)\n"
    "  unregister MODULE       remove the module's registration\n"
    "  list                    list the registered DirectX plug-ins\n"
    "  demo OUT                write a short mono test signal\n"
    "  probe FILE              show an audio file's channels, rate, length and sample format\n"
    "  help [COMMAND]          show this help, or the help of one command\n"
    "\n"
    "Options: -h, --help (also after a command) shows help; --version shows the version.\n"
    "Errors go to stderr; the exit code is 0 on success, 1 on errors and 2 on usage errors.\n"
    "\n"
    "Examples:\n"
    "  zeltomix-host info ZeltoMixDXMono.so\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.wav --set \"B1 Gain=+6dB\" --set \"Freq 1-2=120Hz\"\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.flac --slot B1:1=DragonflyPlateReverb-vst\n"
    "  zeltomix-host help process\n";

// A printf format, unlike the other texts: its three %s take the file types, the sample formats
// and the file types again, in that order. A literal percent sign added here has to be written as
// %%, and a placeholder added or moved needs the call in PrintHelp changed with it. Option
// descriptions start in column 26; an option too long for that stands on a line of its own with
// its description below. The value forms under --set are those CModuleFacts::Parse reads: "0.75"
// is normalised, "+6dB" and "1.2kHz" are real values, the latter 1200 Hz.
const char* const kProcess =
    "Usage: zeltomix-host process MODULE IN OUT [OPTIONS]\n"
    "Streams IN (any file libsndfile reads) through the module's filter and writes OUT, of the type\n"
    "its extension names (%s; an extension of another type is refused; without one, the input's type).\n"
    "IN or OUT \"-\" is standard input or output, read and written as the audio flows (into a pipe,\n"
    "AIFF, CAF and W64 come whole at the end; a WAV leaves its sizes open).\n"
    "Inputs, output, state files and slots are checked before streaming; the output is written\n"
    "as it streams under a temporary name and renamed to OUT only when everything succeeded, so a failed\n"
    "run leaves no file. A module that is not registered is registered for this run only, in a private\n"
    "copy of the registry.\n"
    "\n"
    "Options:\n"
    "  --set LABEL=VALUE      set a parameter before streaming (repeatable). LABEL is the parameter's label\n"
    "                         or index as 'info' lists them; quote labels with blanks: --set \"B1 Gain=0.75\".\n"
    "                         VALUE is a normalised value 0..1, or a real value: with the parameter's unit\n"
    "                         (\"B1 Gain=+6dB\", \"Freq 1-2=120Hz\", \"Freq 2-3=1.2kHz\"), as the text 'info'\n"
    "                         shows (\"B1 Mute=On\", \"Slope 1-2=24 dB/oct\"), or as a plain number after ':='\n"
    "                         (\"Bands:=5\"). Units may follow the number with or without a blank\n"
    "                         (\"48dB/oct\"). The module's outputs (\"OUT:...\") cannot be set.\n"
    "  --envelope LABEL:START:END:FROM:TO:SHAPE\n"
    "                         add an automation segment (repeatable): from START to END seconds the value\n"
    "                         moves from FROM to TO (values as for --set, without ':='). SHAPE is jump,\n"
    "                         linear, square, invsquare or sine; 'info' lists the shapes each parameter takes.\n"
    "  --slot BAND:N=PATH     put a plug-in into slot N (1-4) of band BAND (1-7 or B1-B7), before streaming\n"
    "                         (repeatable): a VST 2 module (.so) or a VST3 bundle (.vst3), by its path or\n"
    "                         by its name in the plug-in folders ('zeltomix-host plugins' lists them).\n"
    "                         The module loads a slot's plug-in only from those folders: ~/.vst,\n"
    "                         /usr/lib/vst, /usr/lib/lxvst, ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3.\n"
    "                         A plug-in that cannot load stops the run with the reason.\n"
    "  --slot-set BAND:N:PARAM=VALUE\n"
    "                         set a parameter of the slot's plug-in (repeatable): PARAM by index or name,\n"
    "                         VALUE normalised 0..1 or a text the plug-in reads ('info MODULE --slot ...').\n"
    "  --align                remove the module's latency (its slots' plug-ins') from the start of the\n"
    "                         output, so that the output lines up with the input. The latency is reported.\n"
    "  --format FORMAT        output sample format: %s.\n"
    "                         Default: the input's format (float when the file type cannot hold it; FLAC\n"
    "                         then takes int24). The filter streams float; the tool converts, clips integer\n"
    "                         output at full scale and reports how many samples clipped.\n"
    "  --type TYPE            the output's file type whatever OUT's extension: %s\n"
    "  --no-dither            no TPDF dither on int16 and uint8 output (fewer bits than the float stream)\n"
    "  --full-tail            keep the whole drain the filter delivers after the input's end. After the\n"
    "                         input the tool streams silence until the output stayed below -120 dBFS for a\n"
    "                         second past the latency (at most 60 s), so reverb and delay tails are kept;\n"
    "                         by default the output ends at the last sample above -120 dBFS.\n"
    "  --side-chain           run a stereo file through a mono module's side-chain layout (channel 2 feeds\n"
    "                         the side chain); without it such a run is refused.\n"
    "  --block FRAMES         frames per block handed to the filter (1..1048576, default 512)\n"
    "  --state-in FILE        load the filter's saved state before the --set options apply\n"
    "  --preset NAME|FILE     load a preset after --state-in and before the slots and --set options, as the\n"
    "                         editor's presets menu does: a factory preset by the name 'info MODULE --presets'\n"
    "                         lists (any case), or a preset file (a user preset: a path with a '/' or a name\n"
    "                         ending in .preset)\n"
    "  --state-out FILE       save the filter's state after streaming\n"
    "  --clsid ID             the class to create, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; default: the\n"
    "                         DirectX plug-in class the module registers\n"
    "  -q, --quiet            no progress and no notes (warnings and errors still show)\n"
    "Progress shows on stderr for inputs longer than 5 seconds when stderr is a terminal.\n"
    "\n"
    "Examples:\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.wav --set Bands:=3 --set \"B2 Gain=-12dB\"\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.wav --envelope \"B1 Gain:0:2:-24dB:+6dB:linear\"\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.wav --format int24 --state-out song.state\n"
    "  zeltomix-host process ZeltoMixDXMono.so in.wav out.wav --slot B2:1=/usr/lib/lxvst/DragonflyHallReverb-vst.so\n"
    "  cat in.flac | zeltomix-host process ZeltoMixDXMono.so - - --type flac > out.flac\n";

// The columns come from what CModuleFacts gathers. Real units need a filter that hands out its own
// parameter descriptions; without them the range is the one the media parameter interface reports,
// which is why the text sets other modules apart. Goes out through fputs, so a percent sign here
// needs no doubling.
const char* const kInfo =
    "Usage: zeltomix-host info MODULE [--clsid ID] [--presets] [--slot BAND:N=PATH ...]\n"
    "Lists the media parameters of the module's filter, tab-separated: index, label, type, the normalised\n"
    "default (what --set takes as a plain number), then in real units the default, minimum, maximum and\n"
    "unit, and the envelope shapes the parameter takes. Real units show for modules of this project; other\n"
    "modules show their normalised range. The lines starting with '#' name the class and the channel\n"
    "layouts the filter takes. A module that is not registered is registered for this run only.\n"
    "With --slot, lists the parameters of each slot's plug-in instead: index, name, normalised value,\n"
    "the value as the plug-in shows it and its unit (what --slot-set takes).\n"
    "With --presets, lists the module's factory presets instead: index and name (what --preset takes).\n"
    "\n"
    "Example:\n"
    "  zeltomix-host info ZeltoMixDXMono.so | grep Gain\n";

// The text promises a check after the module's own call, since a module can report success without
// its entries being in the file this tool reads.
const char* const kRegister =
    "Usage: zeltomix-host register MODULE\n"
    "Runs the module's DllRegisterServer and checks that the registration reached the registry file.\n";

// The counterpart of the register text; here the check is that nothing of the module remains.
const char* const kUnregister =
    "Usage: zeltomix-host unregister MODULE\n"
    "Runs the module's DllUnregisterServer and checks that no class of the module is left registered.\n";

// Also the text PrintHelp falls back to in the branch it shares with register and unregister.
const char* const kList =
    "Usage: zeltomix-host list\n"
    "Lists the registered DirectX plug-ins: class id, description and module path, tab-separated.\n";

// The limits bound the size of the file: 600 seconds at 384000 samples of 4 bytes come to
// 921,600,000 bytes, well below the 4 GiB a WAV header's 32-bit size can state. The defaults give
// 3 x 44100 = 132300 samples.
const char* const kDemo =
    "Usage: zeltomix-host demo OUT [--seconds S] [--rate HZ]\n"
    "Writes a mono float WAV test signal (a 60 Hz sine, a sweep from 40 Hz to 16 kHz and a click train)\n"
    "of S seconds (default 3, at most 600) at HZ samples per second (default 44100, 8000..384000).\n";

// The six folders are the ones the process text names under --slot, so a change to the list has to
// be made in both places. <TAB> prints as written, standing for a tab in the command's real
// output.
const char* const kPlugins =
    "Usage: zeltomix-host plugins\n"
    "Lists the VST 2 modules (.so) and VST3 bundles (.vst3) the plug-in folders hold, one\n"
    "'kind<TAB>path<TAB>name' line each (kind vst or vst3); a file that does not load shows '-' as its\n"
    "name, with the reason on stderr. Folders: ~/.vst, /usr/lib/vst, /usr/lib/lxvst, ~/.vst3,\n"
    "/usr/lib/vst3, /usr/local/lib/vst3.\n";

// The options shared with process are only named here, and their description stays in the process
// text, so a change there has to hold for play as well. The period doubles as the filter's block,
// which is why its range, 16..8192, is narrower than that of --block: a sound device has to accept
// it too. The default of 512 frames lasts about 11.6 ms at 44100 Hz.
const char* const kPlay =
    "Usage: zeltomix-host play MODULE IN [OPTIONS]\n"
    "Streams IN through the module's filter in real time to the sound device, as a graph's audio thread\n"
    "feeds its renderer: the same blocks and the same tail as 'process', so the device receives the samples\n"
    "'process' writes. Ends after the tail (or, with --loop, on Ctrl-C); a first Ctrl-C ends the stream and\n"
    "saves the state, a second ends at once. The device runs at IN's rate or the run fails naming the rates\n"
    "it takes (the tool does not resample); a mono module plays on both sides of a stereo device. A device\n"
    "that is missing, busy or goes away, or a JACK server that quits, ends the run with exit code 1, the\n"
    "state saved. The summary gives the blocks, the xruns (late periods play silence), the device's latency\n"
    "and the module's.\n"
    "\n"
    "Options:\n"
    "  --device NAME          the ALSA device (default: default; any ALSA name: hw:1, plughw:0, a PCM of\n"
    "                         your ~/.asoundrc)\n"
    "  --period FRAMES        the ALSA period and the filter's block (16..8192, default 512)\n"
    "  --jack                 play through the JACK server instead (its rate and period are the server's)\n"
    "  --jack-connect PORTS   the ports to connect to, comma-separated in channel order; default: the\n"
    "                         system's playback ports\n"
    "  --loop                 play IN again and again until Ctrl-C\n"
    "  --editor               open the module's editor while it plays (needs a display)\n"
    "  --set, --envelope, --slot, --slot-set, --state-in, --state-out, --clsid, --side-chain\n"
    "                         as for 'process'\n"
    "  -q, --quiet            no notes and no summary\n"
    "\n"
    "Examples:\n"
    "  zeltomix-host play ZeltoMixDXMono.so song.wav --set \"B1 Gain=+6dB\"\n"
    "  zeltomix-host play ZeltoMixDXStereo.so song.wav --jack --loop --state-out song.state\n";

// Describes output meant for scripts: one name and one value a line, with 'announced' present only
// for a truncated WAV, so a reader has to look lines up by name and not count them.
const char* const kProbe =
    "Usage: zeltomix-host probe FILE\n"
    "Prints what the tool reads of an audio file, one 'name<TAB>value' line each: channels, rate, frames,\n"
    "seconds, format (the output format 'process' keeps), and 'announced' when a truncated WAV header\n"
    "announces more frames than the file holds.\n";

// Covers two modes, live and with --png, and says for the options that differ which mode they
// belong to. The order promised for --state-in and --set is the one CModuleEditor::Open keeps: the
// state is loaded first, so that a single value can override it. The exit codes repeat what
// RunEditorCommand answers and have to change with it.
const char* const kEditor =
    "Usage: zeltomix-host editor MODULE [OPTIONS]\n"
    "Opens the module's property page live in a host frame window on the display ($DISPLAY), as a host\n"
    "shows a filter's property page. IN (when given) streams through the filter at its real rate while the\n"
    "editor is open, so that its meters and spectrum move (no sound goes out). Closing the window or\n"
    "pressing Ctrl-C ends the run; --state-out then holds the filter's state, for 'process --state-in'.\n"
    "Without a display the command fails with exit code 1.\n"
    "\n"
    "With --png OUT the page opens in a headless host window instead, the editor's timers run, and the\n"
    "window is written as PNG to OUT. The skin's messages (the boxes the editor shows) print on stdout; a\n"
    "skin error gives exit code 1 (OUT is still written). The clock is the tool's own: it moves with the\n"
    "stream, so a run gives the same picture every time.\n"
    "\n"
    "Options:\n"
    "  --set LABEL=VALUE      set a parameter before the editor opens (repeatable; as for 'process')\n"
    "  --state-in FILE        load the filter's saved state before the --set options apply\n"
    "  --state-out FILE       save the filter's state when the live editor closes\n"
    "  --in WAV               the audio streamed while the editor is open (at most 10 minutes)\n"
    "  --loop                 repeat IN until the live editor closes\n"
    "  --png OUT              write the headless editor as PNG instead of opening it live\n"
    "  --size WxH             the page's size in the host window; default: the size the page asks for,\n"
    "                         and live the size of the skin shown\n"
    "  --clsid ID             the class to create; default: the DirectX plug-in class the module registers\n"
    "  -q, --quiet            no line for the written picture or the live run\n"
    "\n"
    "Examples:\n"
    "  zeltomix-host editor ZeltoMixDXStereo.so --in song.wav --loop --state-out song.state\n"
    "  zeltomix-host demo tone.wav && zeltomix-host editor ZeltoMixDXMono.so --in tone.wav --png editor.png\n";

} // namespace

// Matches the name exactly, case included: "Process" is unknown. The texts go to stdout, as help
// that was asked for is output and not an error, and can be piped into a pager.
bool PrintHelp(const std::string& command)
{
    // The empty name stands for a call without a command, so a bare request for help and "help
    // help" show the same text.
    if (command.empty() || command == "help") {
        std::fputs(kOverview, stdout);
        Registry();
    } else if (command == "process") {
        // The arguments follow the order of the placeholders in kProcess. The file types come
        // twice because OUT's extension and --type take the same names.
        std::printf(kProcess, FileTypeNames().c_str(), FormatNames().c_str(), FileTypeNames().c_str());
        Registry();
    } else if (command == "info") {
        std::fputs(kInfo, stdout);
        Registry();
    } else if (command == "register" || command == "unregister" || command == "list") {
        // The last arm stands for "list" without testing for it. A name added to the condition
        // above without an arm of its own here would print the list text.
        std::fputs(command == "register" ? kRegister : command == "unregister" ? kUnregister : kList, stdout);
        Registry();
    } else if (command == "play") {
        std::fputs(kPlay, stdout);
        Registry();
    } else if (command == "editor") {
        std::fputs(kEditor, stdout);
        Registry();
    } else if (command == "demo") {
        // No registry footer from here on: demo, plugins and probe work on audio files and plug-in
        // folders and take no module argument.
        std::fputs(kDemo, stdout);
    } else if (command == "plugins") {
        std::fputs(kPlugins, stdout);
    } else if (command == "probe") {
        std::fputs(kProbe, stdout);
    } else {
        // Reached before anything was printed, so the caller can write its own error without half
        // a help text in front of it.
        return false;
    }
    return true;
}

// The name is printed as given and not looked up, so the caller passes an empty one when the
// command itself was not recognised; otherwise the hint would point to help that does not exist.
void PrintUsageHint(const std::string& command)
{
    // The blank is added with the command, so both forms read well: "process" gives 'zeltomix-host
    // process --help', an empty name 'zeltomix-host --help'. The joined string is a temporary that
    // lives until fprintf returns.
    std::fprintf(stderr, "Try 'zeltomix-host %s--help'.\n", command.empty() ? "" : (command + " ").c_str());
}

} // namespace ZeltomixHost
