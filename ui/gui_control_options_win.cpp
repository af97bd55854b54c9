// Reading a control's option list: placement letters, variables and g-labels, and the word
// options with their styles for each control type.
#include "ui/gui_control_options_win.h"

#include <commctrl.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "ui/gui_internal_win.h"
#include "vars/variable.h"

namespace {

bool IsButtonType(GuiControlType type) {
    return type == GuiControlType::GroupBox || type == GuiControlType::Button || type == GuiControlType::Checkbox ||
           type == GuiControlType::Radio;
}

// A decimal integer; missing digits count as 0.
int LeadingInteger(const char* text) { return static_cast<int>(strtol(text, nullptr, 10)); }

bool ParseWholeInteger(const char* text, long long* value) {
    if (!*text)
        return false;
    const char* digits = text;
    if (*digits == '-' || *digits == '+')
        ++digits;
    bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    char* end = nullptr;
    *value = strtoll(text, &end, hex ? 16 : 10);
    return end && !*end;
}

struct Parser {
    GuiWindow& window;
    GuiControlType type;
    GuiControlRec& control;
    GuiControlOptions& options;
    bool existing;
    Line* line;

    // An option word adds its bits to one mask and takes them out of the opposite one, so
    // the last word about a bit wins.
    template <typename Bits>
    static void AddOrRemove(bool adding, Bits bits, Bits& add, Bits& remove) {
        Bits& gains = adding ? add : remove;
        Bits& loses = adding ? remove : add;
        gains = static_cast<Bits>(gains | bits);
        loses = static_cast<Bits>(loses & ~bits);
    }
    void Style(bool adding, DWORD bits) { AddOrRemove(adding, bits, options.style_add, options.style_remove); }
    void ExStyle(bool adding, DWORD bits) { AddOrRemove(adding, bits, options.ex_style_add, options.ex_style_remove); }
    void ListViewStyle(bool adding, DWORD bits) {
        AddOrRemove(adding, bits, options.list_view_style_add, options.list_view_style_remove);
    }
    void Attribute(bool set, uint8_t bit) { AddOrRemove(set, bit, options.attributes_set, options.attributes_clear); }

    ResultCode Refuse(Message message, const char* extra) {
        if (existing)
            return Fail;
        return ReportError(line, message, Severity::RunTimeError, extra);
    }

    // The bottom and right edges below and beside which new rows and columns start.
    int MarginX() const { return window.margin_x == PosUnset ? 0 : window.margin_x; }
    int MarginY() const { return window.margin_y == PosUnset ? 0 : window.margin_y; }

    ResultCode Placement(char letter, const char* value) {
        bool is_x = letter == 'x';
        int& coordinate = is_x ? options.x : options.y;
        int& other = is_x ? options.y : options.x;
        char form = AsciiLower(*value);
        if (form == '+') {
            int n = LeadingInteger(value + 1);
            if (!existing && IsFirstControlOfTabPage(window)) {
                RECT area = TabPageDisplayArea(window);
                coordinate = (is_x ? area.left : area.top) + n;
                if (other == PosUnset)
                    other = is_x ? area.top + MarginY() : area.left + MarginX();
            } else {
                coordinate = is_x ? window.previous_x + window.previous_width + n
                                  : window.previous_y + window.previous_height + n;
                if (other == PosUnset)
                    other = is_x ? window.previous_y : window.previous_x;
            }
        } else if (form == 'm') {
            coordinate = (is_x ? MarginX() : MarginY()) + LeadingInteger(value + 1);
            if (other == PosUnset)
                other = is_x ? window.max_bottom + MarginY() : window.max_right + MarginX();
        } else if (form == 'p') {
            coordinate = (is_x ? window.previous_x : window.previous_y) + LeadingInteger(value + 1);
            if (other == PosUnset)
                other = is_x ? window.previous_y : window.previous_x;
        } else if (form == 's') {
            coordinate = (is_x ? window.section_x : window.section_y) + LeadingInteger(value + 1);
            if (other == PosUnset)
                other = is_x ? window.section_max_bottom + MarginY() : window.section_max_right + MarginX();
        } else {
            coordinate = LeadingInteger(value);
            if (other == PosUnset)
                other = is_x ? window.max_bottom + MarginY() : window.max_right + MarginX();
        }
        return Ok;
    }

    ResultCode Variable_(bool adding, const char* name) {
        options.variable_given = true;
        if (!adding || !*name) {
            options.variable = nullptr;
            return Ok;
        }
        bool is_local = false;
        int insert_position = -1;
        ::Variable* variable = nullptr;
        if (g_current_function) {
            variable = LookupVariable(name, strlen(name), &insert_position, ScopeMode::Dynamic, &is_local);
            if (variable && is_local && !variable->IsStatic() && !variable->IsGlobal())
                return Refuse(Message::VariableNotGlobal, name);
        }
        if (!variable)
            variable = LookupOrCreateVariable(ScopeMode::Global, name);
        if (!variable)
            return Fail;
        variable = variable->Target();
        for (const GuiControlRec& other : window.controls)
            if (other.output_var == variable && &other != &control)
                return Refuse(Message::VariableShared, name);
        options.variable = variable;
        return Ok;
    }

    ResultCode GLabel(bool adding, const char* name) {
        options.label_given = true;
        options.label = nullptr;
        options.cancel_label = false;
        if (!adding || !*name)
            return Ok;
        if (type == GuiControlType::GroupBox || type == GuiControlType::Progress)
            return Refuse(Message::NoSubroutineForType, name);
        Label* label = g_script.LookupLabel(name);
        if (!label) {
            if (AsciiEqualIgnoringCase(name, "Cancel")) {
                options.cancel_label = true;
                return Ok;
            }
            return Refuse(Message::TargetLabelMissing, name);
        }
        options.label = label;
        if (type == GuiControlType::Text || type == GuiControlType::Picture)
            Style(true, SS_NOTIFY);
        return Ok;
    }

    // Type-specific word options; false when the word is not one of them.
    bool TypeWord(const char* word, bool adding) {
        const char* rest;
        auto prefix = [&](const char* name) {
            if (!StartsWithIgnoringCase(word, name))
                return false;
            rest = word + strlen(name);
            return true;
        };
        auto is = [&](const char* name) { return AsciiEqualIgnoringCase(word, name); };
        if (is("Wrap")) {
            switch (type) {
            case GuiControlType::Text:
                if (adding)
                    options.style_remove |= 0x1F, options.style_add &= ~0x1Fu;
                else
                    Style(true, SS_LEFTNOWORDWRAP);
                break;
            case GuiControlType::Edit:
                Style(!adding, ES_AUTOHSCROLL);
                if (adding)
                    Style(false, WS_HSCROLL);
                break;
            case GuiControlType::UpDown: Style(adding, UDS_WRAP); break;
            case GuiControlType::Tab: Style(adding, TCS_MULTILINE); break;
            default:
                if (IsButtonType(type))
                    Style(adding, BS_MULTILINE);
                break;
            }
            return true;
        }
        if (is("Center")) {
            switch (type) {
            case GuiControlType::Text:
                if (adding)
                    Style(true, SS_CENTER);
                else
                    options.style_remove |= SS_CENTER | SS_RIGHT;
                break;
            case GuiControlType::Edit: Style(adding, ES_CENTER); break;
            case GuiControlType::Slider: Style(adding, TBS_BOTH); break;
            default:
                if (IsButtonType(type))
                    Style(adding, BS_CENTER);
                break;
            }
            return true;
        }
        if (is("Right")) {
            switch (type) {
            case GuiControlType::Text: Style(adding, SS_RIGHT); break;
            case GuiControlType::Edit: Style(adding, ES_RIGHT); break;
            case GuiControlType::DateTime: Style(adding, DTS_RIGHTALIGN); break;
            case GuiControlType::UpDown:
                Style(adding, UDS_ALIGNRIGHT);
                if (adding)
                    Style(false, UDS_ALIGNLEFT);
                break;
            case GuiControlType::Slider:
                if (adding)
                    Style(false, TBS_LEFT | TBS_BOTH);
                else
                    Style(true, TBS_LEFT);
                break;
            case GuiControlType::Tab:
                if (adding)
                    Style(true, TCS_RIGHT | TCS_VERTICAL | TCS_MULTILINE);
                else
                    Style(false, TCS_RIGHT | TCS_VERTICAL);
                break;
            default:
                if (IsButtonType(type)) {
                    Style(adding, BS_RIGHT);
                    if (type == GuiControlType::Checkbox || type == GuiControlType::Radio)
                        Style(adding, BS_RIGHTBUTTON);
                }
                break;
            }
            return true;
        }
        if (is("Left")) {
            switch (type) {
            case GuiControlType::Text:
                if (adding)
                    options.style_remove |= SS_CENTER | SS_RIGHT;
                break;
            case GuiControlType::Edit:
                if (adding)
                    Style(false, ES_CENTER | ES_RIGHT);
                break;
            case GuiControlType::DateTime:
                if (adding)
                    Style(false, DTS_RIGHTALIGN);
                break;
            case GuiControlType::UpDown:
                Style(adding, UDS_ALIGNLEFT);
                if (adding)
                    Style(false, UDS_ALIGNRIGHT);
                break;
            case GuiControlType::Slider:
                if (adding)
                    Style(true, TBS_LEFT);
                else
                    Style(false, TBS_LEFT | TBS_BOTH);
                break;
            case GuiControlType::Tab:
                if (adding) {
                    Style(true, TCS_VERTICAL | TCS_MULTILINE);
                    Style(false, TCS_RIGHT);
                } else {
                    Style(false, TCS_VERTICAL);
                }
                break;
            default:
                if (IsButtonType(type)) {
                    if (adding) {
                        Style(true, BS_LEFT);
                        Style(false, BS_RIGHT | BS_RIGHTBUTTON);
                    } else if (!(options.style_add & BS_CENTER)) {
                        Style(false, BS_LEFT);
                    }
                }
                break;
            }
            return true;
        }
        if (prefix("Background")) {
            bool colour_types = type == GuiControlType::ListView || type == GuiControlType::TreeView ||
                                type == GuiControlType::Progress || type == GuiControlType::StatusBar;
            if (colour_types) {
                options.background_given = true;
                COLORREF color = CLR_DEFAULT;
                if (adding && *rest && !TryParseGuiColor(rest, &color))
                    color = CLR_DEFAULT;
                options.background_color = adding ? color : CLR_DEFAULT;
            } else if (!adding) {
                Attribute(true, AttributeBackgroundDefault);
                Attribute(false, AttributeBackgroundTrans);
            } else {
                Attribute(false, AttributeBackgroundDefault);
                Attribute(AsciiEqualIgnoringCase(rest, "Trans"), AttributeBackgroundTrans);
            }
            return true;
        }
        if (prefix("Checked")) {
            if (type == GuiControlType::ListView) {
                ListViewStyle(adding, LVS_EX_CHECKBOXES);
            } else if (type == GuiControlType::TreeView) {
                Style(adding, TVS_CHECKBOXES);
            } else if (!adding) {
                options.checked = 0;
            } else if (!*rest) {
                options.checked = 1;
            } else if (AsciiEqualIgnoringCase(rest, "Gray")) {
                options.checked = 2;
            } else {
                int state = LeadingInteger(rest);
                options.checked = state == -1 ? 2 : state;
            }
            return true;
        }
        if (prefix("Choose")) {
            if (!adding)
                return true;
            if (type == GuiControlType::DateTime || type == GuiControlType::MonthCal) {
                if (type == GuiControlType::DateTime && AsciiEqualIgnoringCase(rest, "None"))
                    options.choose_none = true;
                else
                    options.choose_date = rest;
                if (type == GuiControlType::MonthCal && strchr(rest, '-'))
                    Style(true, MCS_MULTISELECT);
            } else {
                options.choice = LeadingInteger(rest);
            }
            return true;
        }
        if (prefix("HScroll")) {
            if (type == GuiControlType::TreeView) {
                Style(!adding, TVS_NOHSCROLL);
            } else {
                Style(adding, WS_HSCROLL);
                if (adding && *rest)
                    options.hscroll_pixels = LeadingInteger(rest);
            }
            return true;
        }
        if (prefix("Icon")) {
            if (type == GuiControlType::ListView)
                options.list_view_view = AsciiEqualIgnoringCase(rest, "Small") ? LV_VIEW_SMALLICON : LV_VIEW_ICON;
            else if (adding)
                options.icon_number = LeadingInteger(rest);
            return true;
        }
        if (type == GuiControlType::ListView) {
            if (is("Report")) return options.list_view_view = LV_VIEW_DETAILS, true;
            if (is("List")) return options.list_view_view = LV_VIEW_LIST, true;
            if (is("Tile")) return options.list_view_view = LV_VIEW_TILE, true;
            if (is("Hdr")) return Style(!adding, LVS_NOCOLUMNHEADER), true;
            if (is("NoSortHdr")) return Style(adding, LVS_NOSORTHEADER), true;
            if (is("NoSort")) return options.no_sort = adding, true;
            if (is("Grid")) return ListViewStyle(adding, LVS_EX_GRIDLINES), true;
            if (prefix("Count")) return options.count_hint = LeadingInteger(rest), true;
            if (is("ReadOnly")) return Style(!adding, LVS_EDITLABELS), true;
            if (is("Multi")) return Style(!adding, LVS_SINGLESEL), true;
            if (is("WantF2")) return Attribute(!adding, AttributeTypeSpecific), true;
            if (prefix("Sort")) {
                Style(false, LVS_SORTASCENDING | LVS_SORTDESCENDING);
                if (adding)
                    Style(true, AsciiEqualIgnoringCase(rest, "Desc") ? LVS_SORTDESCENDING : LVS_SORTASCENDING);
                return true;
            }
            long long bits;
            if (prefix("LV") && ParseWholeInteger(rest, &bits))
                return ListViewStyle(adding, static_cast<DWORD>(bits)), true;
        }
        if (type == GuiControlType::TreeView) {
            if (prefix("ImageList")) return options.image_list = reinterpret_cast<HIMAGELIST>(strtoull(rest, nullptr, 0)), true;
            if (is("ReadOnly")) return Style(!adding, TVS_EDITLABELS), true;
            if (is("Buttons")) return Style(adding, TVS_HASBUTTONS), true;
            if (is("WantF2")) return Attribute(!adding, AttributeTypeSpecific), true;
            if (is("Lines")) return Style(adding, TVS_HASLINES), true;
        }
        if (type == GuiControlType::Button && is("Default")) return options.default_button = adding, true;
        if (type == GuiControlType::Checkbox && is("Check3")) return options.check3 = adding, true;
        if (type == GuiControlType::ListBox) {
            if (is("ReadOnly")) return Style(adding, LBS_NOSEL), true;
            if (is("Multi")) return Style(adding, LBS_EXTENDEDSEL), true;
            if (prefix("Sort")) return Style(adding, LBS_SORT), true;
        }
        if (type == GuiControlType::DropDownList || type == GuiControlType::ComboBox) {
            if (prefix("Sort")) return Style(adding, CBS_SORT), true;
            if (is("Lowercase")) return Style(adding, CBS_LOWERCASE), true;
            if (is("Uppercase")) return Style(adding, CBS_UPPERCASE), true;
            if (type == GuiControlType::ComboBox && is("Simple")) return options.simple = adding, true;
        }
        if (type == GuiControlType::MonthCal && is("Multi")) return Style(adding, MCS_MULTISELECT), true;
        if (type == GuiControlType::Edit) {
            if (is("ReadOnly")) return Style(adding, ES_READONLY), true;
            if (is("Multi")) return Style(adding, ES_MULTILINE), true;
            if (is("WantReturn")) return Style(adding, ES_WANTRETURN), true;
            if (is("WantTab")) return Attribute(adding, AttributeTypeSpecific), true;
            if (is("WantCtrlA")) return Attribute(!adding, AttributeAltSubmit), true;
            if (is("Number")) return Style(adding, ES_NUMBER), true;
            if (is("Lowercase")) return Style(adding, ES_LOWERCASE), true;
            if (is("Uppercase")) return Style(adding, ES_UPPERCASE), true;
            if (prefix("Password")) {
                Style(adding, ES_PASSWORD);
                if (adding)
                    options.password_char = *rest ? *rest : '*';
                else
                    options.password_removed = true;
                return true;
            }
        }
        if (prefix("Limit") && (type == GuiControlType::Edit || type == GuiControlType::ComboBox ||
                                type == GuiControlType::Hotkey)) {
            if (!adding) {
                options.limit = 0;
                options.limit_removed = true;
            } else {
                options.limit = *rest ? LeadingInteger(rest) : 0;
                options.limit_removed = false;
                if (!*rest)
                    options.limit = -2;  // as much as fits
            }
            return true;
        }
        if (type == GuiControlType::UpDown && is("Horz")) return Style(adding, UDS_HORZ), options.horizontal_updown = adding, true;
        if (type == GuiControlType::Slider) {
            if (is("Invert")) return Attribute(adding, AttributeTypeSpecific), true;
            if (is("NoTicks")) return Style(adding, TBS_NOTICKS), true;
            if (is("Vertical")) return Style(adding, TBS_VERT), true;
            if (prefix("TickInterval")) {
                Style(adding, TBS_AUTOTICKS);
                options.tick_interval = adding ? LeadingInteger(rest) : -1;
                return true;
            }
            if (prefix("Line")) return options.line_size = LeadingInteger(rest), true;
            if (prefix("Page")) return options.page_size = LeadingInteger(rest), true;
            if (prefix("Thick")) {
                Style(adding, TBS_FIXEDLENGTH);
                if (adding)
                    options.thickness = LeadingInteger(rest);
                return true;
            }
            if (prefix("ToolTip")) {
                Style(adding, TBS_TOOLTIPS);
                char side = AsciiUpper(*rest);
                options.tip_side = side == 'T' ? TBTS_TOP : side == 'L' ? TBTS_LEFT : side == 'B' ? TBTS_BOTTOM
                                 : side == 'R'  ? TBTS_RIGHT : -1;
                return true;
            }
            if (prefix("Buddy1")) return options.buddy1 = rest, true;
            if (prefix("Buddy2")) return options.buddy2 = rest, true;
        }
        if (type == GuiControlType::Progress) {
            if (is("Vertical")) return Style(adding, PBS_VERTICAL), true;
            if (is("Smooth")) return Style(adding, PBS_SMOOTH), true;
        }
        if (type == GuiControlType::Tab) {
            if (is("Buttons")) return Style(adding, TCS_BUTTONS), true;
            if (is("Bottom")) {
                Style(adding, TCS_BOTTOM);
                if (adding)
                    Style(false, TCS_VERTICAL);
                return true;
            }
        }
        if (prefix("Range")) {
            if (type == GuiControlType::DateTime || type == GuiControlType::MonthCal) {
                options.range_dates = rest;
            } else {
                options.range_given = true;
                const char* dash = strchr(rest + (*rest == '-' ? 1 : 0), '-');
                options.range_min = LeadingInteger(rest);
                options.range_max = dash ? LeadingInteger(dash + 1) : options.range_max;
            }
            return true;
        }
        return false;
    }

    ResultCode Word(const std::string& whole) {
        const char* word = whole.c_str();
        bool adding = true;
        if (*word == '+' || *word == '-') {
            adding = *word == '+';
            ++word;
        }
        if (!*word)
            return Ok;
        auto is = [&](const char* name) { return AsciiEqualIgnoringCase(word, name); };
        const char* rest;
        auto prefix = [&](const char* name) {
            if (!StartsWithIgnoringCase(word, name))
                return false;
            rest = word + strlen(name);
            return true;
        };
        // Options every control type takes.
        if (is("Section")) return options.start_new_section = true, Ok;
        if (is("AltSubmit")) return Attribute(adding, AttributeAltSubmit), Ok;
        if (is("Border")) return Style(adding, WS_BORDER), Ok;
        if (is("VScroll")) return Style(adding, WS_VSCROLL), Ok;
        if (is("Tabstop")) return Style(adding, WS_TABSTOP), Ok;
        if (is("NoTab")) return Style(!adding, WS_TABSTOP), Ok;
        if (is("Group")) return Style(adding, WS_GROUP), Ok;
        if (is("Redraw")) return options.redraw = adding ? 1 : -1, Ok;
        if (is("Theme")) return options.use_theme = adding, Ok;
        if (TypeWord(word, adding))
            return Ok;
        if (prefix("Disabled")) {
            options.disabled = adding ? (*rest == '0' ? 0 : 1) : 0;
            return Ok;
        }
        if (prefix("Hidden")) {
            options.hidden = adding ? (*rest == '0' ? 0 : 1) : 0;
            return Ok;
        }
        if (prefix("Hwnd")) return options.hwnd_variable = rest, Ok;
        if (prefix("Vertical") || prefix("Multi") || prefix("ReadOnly") || is("Default") || is("Check3") ||
            prefix("Sort") || is("Buttons") || is("Bottom") || is("Invert") || is("NoTicks") || prefix("Limit") ||
            is("Number") || is("Lowercase") || is("Uppercase") || prefix("Password") || is("WantReturn") ||
            is("WantTab") || is("WantCtrlA") || is("WantF2") || is("Simple") || is("Horz") || is("Smooth") ||
            prefix("TickInterval") || prefix("Line") || prefix("Page") || prefix("Thick") || prefix("ToolTip") ||
            prefix("Buddy") || is("Report") || is("List") || is("Tile") || is("Hdr") || prefix("NoSort") ||
            is("Grid") || prefix("Count") || prefix("ImageList") || is("Lines"))
            return Ok;  // a word of another control type: accepted and ignored

        char letter = AsciiLower(*word);
        const char* value = word + 1;
        long long number;
        if (!*value && !adding && (letter == 'c' || letter == 'g' || letter == 'v')) {
            if (letter == 'c') {
                options.color = CLR_DEFAULT;
                options.color_changed = true;
            } else if (letter == 'g') {
                options.label_given = true;
                options.label = nullptr;
                options.cancel_label = false;
            } else {
                options.variable_given = true;
                options.variable = nullptr;
            }
            return Ok;
        }
        switch (letter) {
        case 'x':
        case 'y':
            if (adding && !*value)
                return Placement(letter, "0");
            if (*value && (isdigit(static_cast<unsigned char>(*value)) || *value == '-' || *value == '+' ||
                           strchr("mpsMPS", *value)))
                return Placement(letter, value);
            break;
        case 'w':
        case 'h': {
            if (!adding && !*value)
                break;
            int& field = letter == 'w' ? options.width : options.height;
            if (AsciiLower(*value) == 'p')
                field = (letter == 'w' ? window.previous_width : window.previous_height) + LeadingInteger(value + 1);
            else
                field = LeadingInteger(value);
            return Ok;
        }
        case 'r':
            if (*value) {
                options.rows = strtod(value, nullptr);
                return Ok;
            }
            break;
        case 'v': return Variable_(adding, value);
        case 'g': return GLabel(adding, value);
        case 'c': {
            COLORREF color;
            if (!TryParseGuiColor(value, &color))
                break;
            options.color = color;
            options.color_changed = true;
            return Ok;
        }
        case 't':
            if (*value && ParseWholeInteger(value, &number)) {
                if (options.tab_stops.size() < 50)
                    options.tab_stops.push_back(static_cast<int>(number));
                return Ok;
            }
            break;
        case 'e':
            if (ParseWholeInteger(value, &number))
                return ExStyle(adding, static_cast<DWORD>(number)), Ok;
            break;
        default: break;
        }
        if (ParseWholeInteger(word, &number))
            return Style(adding, static_cast<DWORD>(number)), Ok;
        if (existing)
            return Fail;
        return ReportError(line, Message::InvalidOption, Severity::RunTimeError, whole.c_str());
    }
};

}  // namespace

ResultCode ParseControlOptions(GuiWindow& window, GuiControlType type, GuiControlRec& control, const char* text,
                               GuiControlOptions& options, bool existing, Line* line) {
    Parser parser{window, type, control, options, existing, line};
    if (ForEachWord(text, [&](const std::string& word) { return parser.Word(word); }) != Ok)
        return Fail;
    return Ok;
}
