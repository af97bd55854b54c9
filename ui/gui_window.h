// Script windows as the rest of the program sees them: the GuiWindow and GuiControlRec
// records, the registry of live windows, lookup by name and handle, the thread's default
// window and the counted references threads hold on windows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

struct Label;
struct ThreadSettings;
struct Variable;

// A coordinate, size or margin not given; in Show and MinSize/MaxSize, centre or "the size
// at the first showing". CLR_DEFAULT (commctrl.h) marks a colour left to the system.
constexpr int32_t PosUnset = INT32_MIN;
constexpr int32_t PosCentered = INT32_MIN + 1;

enum class GuiControlType : uint8_t {
    None = 0,
    Text = 1,
    Picture = 2,
    GroupBox = 3,
    Button = 4,
    Checkbox = 5,
    Radio = 6,
    DropDownList = 7,
    ComboBox = 8,
    ListBox = 9,
    ListView = 10,
    TreeView = 11,
    Edit = 12,
    DateTime = 13,
    MonthCal = 14,
    Hotkey = 15,
    UpDown = 16,
    Slider = 17,
    Progress = 18,
    Tab = 19,
    ActiveX = 21,
    StatusBar = 22,
};

// Attribute bits of a control.
enum GuiControlAttribute : uint8_t {
    AttributeGCancel = 0x01,          // its g-option was "Cancel": hides the window
    AttributeAltSubmit = 0x02,        // AltSubmit; for an Edit: WantCtrlA removed
    AttributeLabelRunning = 0x04,     // its g-label runs now
    AttributeExplicitlyHidden = 0x08,
    AttributeExplicitlyDisabled = 0x10,
    AttributeBackgroundDefault = 0x20,  // -Background: the system's colours
    AttributeBackgroundTrans = 0x40,
    AttributeTypeSpecific = 0x80,  // Picture: icon; UpDown: 32-bit; Slider: inverted; Edit:
                                   // WantTab; ListView/TreeView: no F2; Tab: Tab2 or holds a ListView
};

constexpr uint8_t NoTabControl = 255;
// The control index of events that belong to the window itself.
constexpr uint32_t NoControlIndex = 11000;
constexpr uint32_t MaxControlsPerWindow = 11000;
// Dialog IDs of controls are their index plus this.
constexpr int ControlIdOffset = 3;

struct GuiControlRec {
    HWND hwnd = nullptr;
    GuiControlType type = GuiControlType::None;
    uint8_t attributes = 0;
    uint8_t tab_control_index = NoTabControl;
    uint8_t tab_page_index = 0;
    Variable* output_var = nullptr;
    Label* jump_to_label = nullptr;
    COLORREF text_color = CLR_DEFAULT;  // most types
    HANDLE image = nullptr;             // a Picture's bitmap, icon or cursor
    void* list_view_data = nullptr;     // a ListView's own data, kept by the list functions
};

// The GUI event codes posted as GuiActionMessage (low 16 bits of wParam).
enum GuiEventCode : uint32_t {
    GuiEventNormal = 1,
    GuiEventDoubleClick = 2,
    GuiEventRightClick = 3,
    GuiEventColClick = 4,
    GuiEventDropFiles = 5,
    GuiEventClose = 6,
    GuiEventEscape = 7,
    GuiEventSize = 8,
    GuiEventContextMenu = 9,
};

enum GuiWindowLabel { LabelClose, LabelEscape, LabelSize, LabelDropFiles, LabelContextMenu, WindowLabelCount };

struct GuiWindow {
    std::string name;  // "1" is the window reached without a prefix first; "" when unnamed
    HWND hwnd = nullptr;
    HWND status_bar = nullptr;
    HWND owner = nullptr;  // owner or parent
    std::vector<GuiControlRec> controls;
    int default_button_index = -1;
    int reference_count = 1;
    Label* labels[WindowLabelCount] = {};
    bool label_running[3] = {};  // Close, Escape, Size
    bool labels_resolved = false;
    std::string label_prefix;  // from the Label option; empty: the name's own prefix
    bool label_prefix_given = false;
    DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD ex_style = 0;
    bool previous_was_radio = false;
    bool use_theme = true;
    char delimiter = '|';
    int current_list_view = -1;  // control indexes; -1: none
    int current_tree_view = -1;
    int current_font = 0;
    COLORREF font_color = CLR_DEFAULT;
    COLORREF background_color = CLR_DEFAULT;
    COLORREF control_color = CLR_DEFAULT;
    HBRUSH background_brush = nullptr;
    HBRUSH control_brush = nullptr;
    HDROP pending_drop = nullptr;
    HICON large_icon = nullptr;
    HICON small_icon = nullptr;
    HACCEL accelerators = nullptr;
    int margin_x = PosUnset;
    int margin_y = PosUnset;
    // Placement state of the controls.
    int previous_x = 0, previous_y = 0, previous_width = 0, previous_height = 0;
    int max_right = 0, max_bottom = 0;
    int section_x = 0, section_y = 0, section_max_right = 0, section_max_bottom = 0;
    int min_width = PosUnset, min_height = PosUnset, max_width = PosUnset, max_height = PosUnset;
    int tab_control_count = 0;
    uint8_t current_tab_control = NoTabControl;
    uint8_t current_tab_page = 0;
    bool first_showing_pending = true;
    bool initial_focus_pending = true;
    bool showing_in_progress = false;
    bool destroying = false;
    bool last_width_computed = false;
    bool in_registry = false;
    uint32_t size_information = 0;  // the latest Size event's client size (A_GuiWidth, A_GuiHeight)

    int ControlIndexOf(const GuiControlRec* control) const {
        return control ? static_cast<int>(control - controls.data()) : -1;
    }
};

// --- The registry ---

// The live windows in creation order.
const std::vector<GuiWindow*>& GuiWindows();
// Case-insensitive, first match; null when none.
GuiWindow* FindGuiWindow(const std::string& name);
GuiWindow* FindGuiWindow(HWND window);
// The window `hwnd` belongs to: the window itself or one of its controls' parent windows.
GuiWindow* FindGuiWindowOfChild(HWND child);

void AddGuiReference(GuiWindow* window);
void ReleaseGuiReference(GuiWindow* window);
// Releases the references a thread holds (its window, default window and dialog owner) when
// it ends; the host hands it to the engine.
void ReleaseThreadGuiReferences(ThreadSettings& thread);
// A_Gui, A_GuiControl, A_GuiEvent's dropped files, A_GuiWidth and A_GuiHeight.
struct BuiltInVariableSources;
void AddGuiVariableSources(BuiltInVariableSources& sources);

// The current thread's default window, found again by name when the one held was destroyed;
// null when the thread has none yet (commands then take the window named "1").
GuiWindow* ThreadDefaultGuiWindow();
// The default window's current ListView or TreeView control (null when none or gone).
GuiControlRec* CurrentListView(GuiWindow* window);
GuiControlRec* CurrentTreeView(GuiWindow* window);

// Naming a window in the first parameter of Gui, GuiControl and GuiControlGet: "[Name:]Rest".
struct GuiTarget {
    GuiWindow* window = nullptr;  // the window found, or null
    std::string name;             // the name to create it under when none was found
    bool name_acceptable = true;  // false: neither an existing window nor a legal new name
    bool named = false;           // a name prefix was given
    const char* rest = "";        // the text after the prefix
};
GuiTarget ResolveGuiTarget(const char* parameter);

// The control of `window` named by a GuiControl/GuiControlGet control ID; -1 when none.
int FindGuiControl(GuiWindow* window, const char* control_id);

// Installs Gui, GuiControl and GuiControlGet, the message loop's handler of GUI events and
// the sources of the A_Gui variables.
void RegisterGuiRoutines();
