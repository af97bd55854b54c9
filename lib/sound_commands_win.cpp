// The sound commands: mixer controls by component and control type (SoundGet, SoundSet), the
// wave output volume, beeps and playing sound files through MCI. A machine without a sound
// device fails each of them through ErrorLevel, never by waiting.
#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "lib/system_commands.h"
#include "vars/variable.h"

namespace {

constexpr char PlayAlias[] = "QLS_PlayMe";

struct NamedType {
    const char* word;
    DWORD type;
};

constexpr NamedType ComponentTypes[] = {
    {"Master", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},
    {"Speakers", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},
    {"Headphones", MIXERLINE_COMPONENTTYPE_DST_HEADPHONES},
    {"Digital", MIXERLINE_COMPONENTTYPE_SRC_DIGITAL},
    {"Line", MIXERLINE_COMPONENTTYPE_SRC_LINE},
    {"Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
    {"Synth", MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER},
    {"CD", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
    {"Telephone", MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE},
    {"PCSpeaker", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
    {"Wave", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {"Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY},
    {"Analog", MIXERLINE_COMPONENTTYPE_SRC_ANALOG},
    {"N/A", MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED},
};

constexpr NamedType ControlTypes[] = {
    {"Vol", MIXERCONTROL_CONTROLTYPE_VOLUME},
    {"Volume", MIXERCONTROL_CONTROLTYPE_VOLUME},
    {"OnOff", MIXERCONTROL_CONTROLTYPE_ONOFF},
    {"Mute", MIXERCONTROL_CONTROLTYPE_MUTE},
    {"Mono", MIXERCONTROL_CONTROLTYPE_MONO},
    {"Loudness", MIXERCONTROL_CONTROLTYPE_LOUDNESS},
    {"StereoEnh", MIXERCONTROL_CONTROLTYPE_STEREOENH},
    {"BassBoost", MIXERCONTROL_CONTROLTYPE_BASS_BOOST},
    {"Pan", MIXERCONTROL_CONTROLTYPE_PAN},
    {"QSoundPan", MIXERCONTROL_CONTROLTYPE_QSOUNDPAN},
    {"Bass", MIXERCONTROL_CONTROLTYPE_BASS},
    {"Treble", MIXERCONTROL_CONTROLTYPE_TREBLE},
    {"Equalizer", MIXERCONTROL_CONTROLTYPE_EQUALIZER},
};

bool IsOnOffControl(DWORD type) {
    return type == MIXERCONTROL_CONTROLTYPE_ONOFF || type == MIXERCONTROL_CONTROLTYPE_MUTE ||
           type == MIXERCONTROL_CONTROLTYPE_MONO || type == MIXERCONTROL_CONTROLTYPE_LOUDNESS ||
           type == MIXERCONTROL_CONTROLTYPE_STEREOENH || type == MIXERCONTROL_CONTROLTYPE_BASS_BOOST;
}

// DeviceNumber: empty is the first device; the script counts from 1.
UINT DeviceNumber(const char* text) {
    if (!*text)
        return 0;
    int64_t number = TextToInteger(text) - 1;
    return number < 0 ? 0 : static_cast<UINT>(number);
}

// A word compared on its own length (so "Vol" also matches "Volume..."), with an optional
// ":N" instance number after a component word.
bool TryComponentType(const char* text, DWORD* type, int* instance) {
    *instance = 1;
    if (!*text) {
        *type = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        return true;
    }
    std::string word = text;
    if (size_t colon = word.find(':'); colon != std::string::npos) {
        int number = atoi(word.c_str() + colon + 1);
        *instance = number < 1 ? 1 : number;
        word.resize(colon);
    }
    for (const NamedType& row : ComponentTypes) {
        if (_stricmp(word.c_str(), row.word) == 0) {
            *type = row.type;
            return true;
        }
    }
    return false;
}

bool TryControlType(const char* text, DWORD* type) {
    if (!*text) {
        *type = MIXERCONTROL_CONTROLTYPE_VOLUME;
        return true;
    }
    if (TextToInteger(text) || (text[0] == '0' && text[1] == '\0')) {
        *type = static_cast<DWORD>(TextToInteger(text));
        return true;
    }
    for (const NamedType& row : ControlTypes) {
        if (_stricmp(text, row.word) == 0) {
            *type = row.type;
            return true;
        }
    }
    return false;
}

// The mixer, closed on every way out.
class OpenMixer {
public:
    explicit OpenMixer(UINT device) : opened_(mixerOpen(&mixer_, device, 0, 0, MIXER_OBJECTF_MIXER) == MMSYSERR_NOERROR) {}
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;
    ~OpenMixer() {
        if (opened_)
            mixerClose(mixer_);
    }
    bool opened() const { return opened_; }
    HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }

private:
    HMIXER mixer_ = nullptr;
    bool opened_;
};

struct MixerRequest {
    DWORD component_type;
    int instance;
    DWORD control_type;
    UINT device;
};

// Finds the line and its control; an ErrorLevel text on failure, null on success.
const char* FindControl(const OpenMixer& mixer, const MixerRequest& request, MIXERCONTROLA* control) {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    if (request.instance == 1) {
        line.dwComponentType = request.component_type;
        if (mixerGetLineInfoA(mixer.object(), &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
            return MessageText(Message::ComponentTypeUnsupported);
    } else {
        MIXERCAPSA caps{};
        DWORD destinations = mixerGetDevCapsA(request.device, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.cDestinations : 1;
        int found = 0;
        bool matched = false;
        for (DWORD destination = 0; destination < destinations && !matched; ++destination) {
            MIXERLINEA destination_line{};
            destination_line.cbStruct = sizeof destination_line;
            destination_line.dwDestination = destination;
            if (mixerGetLineInfoA(mixer.object(), &destination_line, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR)
                continue;
            for (DWORD source = 0; source < destination_line.cConnections && !matched; ++source) {
                MIXERLINEA source_line{};
                source_line.cbStruct = sizeof source_line;
                source_line.dwDestination = destination;
                source_line.dwSource = source;
                if (mixerGetLineInfoA(mixer.object(), &source_line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
                    continue;
                if (source_line.dwComponentType == request.component_type && ++found == request.instance) {
                    line = source_line;
                    matched = true;
                }
            }
        }
        if (!matched)
            return MessageText(Message::TooFewComponents);
    }
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = request.control_type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof *control;
    controls.pamxctrl = control;
    if (mixerGetLineControlsA(mixer.object(), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
        return MessageText(Message::ControlTypeUnsupported);
    return nullptr;
}

// One channel's value: every control the commands touch is read as unsigned.
bool TryReadControl(const OpenMixer& mixer, const MIXERCONTROLA& control, MIXERCONTROLDETAILS_UNSIGNED* value) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof *value;
    details.paDetails = value;
    return mixerGetControlDetailsA(mixer.object(), &details, MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

// The request from the arguments after the first; an ErrorLevel text for unknown words.
const char* ParseRequest(MixerRequest* request) {
    if (!TryComponentType(g_arg_text[1], &request->component_type, &request->instance) ||
        !TryControlType(g_arg_text[2], &request->control_type))
        return MessageText(Message::InvalidControlOrComponent);
    request->device = DeviceNumber(g_arg_text[3]);
    return nullptr;
}

bool IsRelative(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '+' || *text == '-';
}

double ClampedPercent(const char* text) {
    double percent = TextToFloat(text);
    return percent < -100 ? -100 : percent > 100 ? 100 : percent;
}

bool g_sound_opened = false;

// "status QLS_PlayMe mode": the mode text, empty when nothing is open under the alias.
std::string PlayStatus() {
    char mode[520] = "";
    mciSendStringA("status QLS_PlayMe mode", mode, sizeof mode, nullptr);
    return mode;
}

// At exit a sound still open under the alias is closed.
struct OpenSoundCloser {
    ~OpenSoundCloser() {
        if (g_sound_opened && !PlayStatus().empty())
            mciSendStringA("close QLS_PlayMe", nullptr, 0, nullptr);
    }
};
OpenSoundCloser g_open_sound_closer;

}  // namespace

// SoundGet, OutputVar [, ComponentType, ControlType, DeviceNumber]
ResultCode RunSoundGet(Line&) {
    Variable* output = g_arg_variable[0];
    if (output)
        output->AssignEmpty();
    MixerRequest request;
    if (const char* error = ParseRequest(&request))
        return SetErrorLevelText(error);
    OpenMixer mixer(request.device);
    if (!mixer.opened())
        return SetErrorLevelText(MessageText(Message::CantOpenMixer));
    MIXERCONTROLA control{};
    control.cbStruct = sizeof control;
    if (const char* error = FindControl(mixer, request, &control))
        return SetErrorLevelText(error);
    MIXERCONTROLDETAILS_UNSIGNED value{};
    if (!TryReadControl(mixer, control, &value))
        return SetErrorLevelText(MessageText(Message::CantGetSetting));
    ResultCode result = Ok;
    if (output) {
        if (IsOnOffControl(request.control_type)) {
            result = output->Assign(value.dwValue ? "On" : "Off");
        } else {
            double range = static_cast<double>(control.Bounds.dwMaximum) - control.Bounds.dwMinimum;
            double percent = range ? (static_cast<double>(value.dwValue) - control.Bounds.dwMinimum) * 100 / range : 0;
            result = output->Assign(percent);
        }
    }
    if (result != Ok)
        return result;
    return SetErrorLevelText("0");
}

// SoundSet, NewSetting [, ComponentType, ControlType, DeviceNumber]
ResultCode RunSoundSet(Line& line) {
    MixerRequest request;
    if (const char* error = ParseRequest(&request))
        return SetErrorLevelText(error);
    double setting = ClampedPercent(g_arg_text[0]);
    // A "+" written in the script itself is lost from a number expression's text.
    bool relative = IsRelative(g_arg_text[0]) || (line.arg_count > 0 && line.args[0].text && IsRelative(line.args[0].text));
    OpenMixer mixer(request.device);
    if (!mixer.opened())
        return SetErrorLevelText(MessageText(Message::CantOpenMixer));
    MIXERCONTROLA control{};
    control.cbStruct = sizeof control;
    if (const char* error = FindControl(mixer, request, &control))
        return SetErrorLevelText(error);
    MIXERCONTROLDETAILS_UNSIGNED value{};
    if (relative && !TryReadControl(mixer, control, &value))
        return SetErrorLevelText(MessageText(Message::CantGetSetting));
    DWORD minimum = control.Bounds.dwMinimum;
    DWORD maximum = control.Bounds.dwMaximum;
    if (IsOnOffControl(request.control_type)) {
        if (relative)
            value.dwValue = value.dwValue > minimum ? minimum : maximum;
        else
            value.dwValue = setting > 0 ? maximum : minimum;
    } else {
        double amount = setting / 100 * (static_cast<double>(maximum) - minimum);
        double target = relative ? value.dwValue + amount : minimum + amount;
        if (target < minimum)
            target = minimum;
        if (target > maximum)
            target = maximum;
        value.dwValue = static_cast<DWORD>(target);
    }
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    if (mixerSetControlDetails(mixer.object(), &details, MIXER_SETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return SetErrorLevelText(MessageText(Message::CantChangeSetting));
    return SetErrorLevelText("0");
}

// SoundGetWaveVolume, OutputVar [, DeviceNumber]
ResultCode RunSoundGetWaveVolume(Line&) {
    Variable* output = g_arg_variable[0];
    if (output)
        output->AssignEmpty();
    DWORD volume = 0;
    if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(DeviceNumber(g_arg_text[1]))), &volume) !=
        MMSYSERR_NOERROR)
        return SetErrorLevel(Outcome::Failure);
    if (output && output->Assign(static_cast<double>(LOWORD(volume)) * 100 / 65535) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

// SoundSetWaveVolume, Percent [, DeviceNumber]
ResultCode RunSoundSetWaveVolume(Line& line) {
    auto device = reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(DeviceNumber(g_arg_text[1])));
    double amount = ClampedPercent(g_arg_text[0]) / 100 * 65535;
    bool relative = IsRelative(g_arg_text[0]) || (line.arg_count > 0 && line.args[0].text && IsRelative(line.args[0].text));
    DWORD volume;
    if (relative) {
        DWORD current = 0;
        if (waveOutGetVolume(device, &current) != MMSYSERR_NOERROR)
            return SetErrorLevel(Outcome::Failure);
        auto adjust = [amount](WORD channel) {
            double value = channel + amount;
            return static_cast<DWORD>(value < 0 ? 0 : value > 65535 ? 65535 : value);
        };
        volume = adjust(LOWORD(current)) | (adjust(HIWORD(current)) << 16);
    } else {
        DWORD channel = static_cast<DWORD>(amount < 0 ? 0 : amount);
        volume = channel | (channel << 16);
    }
    return SetErrorLevel(waveOutSetVolume(device, volume) == MMSYSERR_NOERROR ? Outcome::Success : Outcome::Failure);
}

// SoundBeep [, Frequency, Duration]
ResultCode RunSoundBeep(Line&) {
    DWORD frequency = *g_arg_text[0] ? static_cast<DWORD>(TextToInteger(g_arg_text[0])) : 523;
    DWORD duration = *g_arg_text[1] ? static_cast<DWORD>(TextToInteger(g_arg_text[1])) : 150;
    Beep(frequency, duration);
    return Ok;
}

// SoundPlay, Filename [, wait]
ResultCode RunSoundPlay(Line&) {
    const char* name = g_arg_text[0];
    const char* blanks_skipped = name;
    while (*blanks_skipped == ' ' || *blanks_skipped == '\t')
        ++blanks_skipped;
    if (*blanks_skipped == '*' && blanks_skipped[1] && (IsNumber(blanks_skipped + 1) != NotNumber))
        return SetErrorLevel(MessageBeep(static_cast<UINT>(TextToInteger(blanks_skipped + 1))) ? Outcome::Success
                                                                                                : Outcome::Failure);
    if (!PlayStatus().empty())
        mciSendStringA("close QLS_PlayMe", nullptr, 0, nullptr);
    std::string open = std::string("open \"") + name + "\" alias " + PlayAlias;
    if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0)
        return SetErrorLevel(Outcome::Failure);
    g_sound_opened = true;
    if (mciSendStringA("play QLS_PlayMe", nullptr, 0, nullptr) != 0)
        return SetErrorLevel(Outcome::Failure);
    ResultCode result = SetErrorLevel(Outcome::Success);
    if (_stricmp(g_arg_text[1], "wait") == 0 || strcmp(g_arg_text[1], "1") == 0) {
        for (;;) {
            PumpMessages(20, PumpMode::ReturnAfterMessages);
            std::string mode = PlayStatus();
            if (mode.empty())
                break;
            if (mode == "stopped") {
                mciSendStringA("close QLS_PlayMe", nullptr, 0, nullptr);
                break;
            }
        }
    }
    return result;
}
