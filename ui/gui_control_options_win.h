// The option language of controls: the option set one parse produces, for Gui, Add and for
// GuiControl with an option list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "exec/result_code.h"
#include "ui/gui_window.h"

struct Line;

struct GuiControlOptions {
    DWORD style_add = 0, style_remove = 0;
    DWORD ex_style_add = 0, ex_style_remove = 0;
    DWORD list_view_style_add = 0, list_view_style_remove = 0;
    int list_view_view = -1;  // Icon 0, Report 1, IconSmall 2, List 3, Tile 4
    HIMAGELIST image_list = nullptr;
    std::string hwnd_variable;
    int x = PosUnset, y = PosUnset, width = PosUnset, height = PosUnset;
    double rows = 0;
    int choice = -1;  // Choose N (1-based); less than 1: none
    bool choose_none = false;  // DateTime: Choose None
    std::string choose_date;   // DateTime/MonthCal: the chosen date or range
    std::string range_dates;   // DateTime/MonthCal range
    int range_min = 0, range_max = 100;
    bool range_given = false;
    int tick_interval = 0;  // 0: none; negative: clear the ticks
    int line_size = 0, page_size = 0, thickness = 0;
    int tip_side = -1;
    std::string buddy1, buddy2;
    COLORREF color = CLR_DEFAULT;
    bool color_changed = false;
    COLORREF background_color = CLR_DEFAULT;
    bool background_given = false;
    int limit = -1;  // -1: none given; 0: "Limit" alone or -Limit
    bool limit_removed = false;
    int hscroll_pixels = -1;
    int checked = -1;  // -1: not given; 0, 1, 2
    int icon_number = 0;
    std::vector<int> tab_stops;
    int redraw = 0;  // 1: turn drawing on; -1: off
    char password_char = 0;
    bool password_removed = false;
    bool start_new_section = false;
    bool use_theme = true;
    bool no_sort = false;
    int count_hint = 0;  // ListView: rows expected
    // The control record's own changes.
    uint8_t attributes_set = 0, attributes_clear = 0;
    Variable* variable = nullptr;
    bool variable_given = false;  // "v" (with a name) or "-v"
    Label* label = nullptr;
    bool label_given = false;
    bool cancel_label = false;  // g-option "Cancel" without such a label
    int hidden = -1, disabled = -1;  // -1: not given
    bool default_button = false;
    bool check3 = false;
    bool simple = false;
    bool horizontal_updown = false;
};

// Parses `text` for a control of `type` (`control` is the control's record: its current
// attributes and text colour for an existing control, or the new record). `existing` makes
// the v/g/label errors ErrorLevel failures (returned as Fail without a report).
ResultCode ParseControlOptions(GuiWindow& window, GuiControlType type, GuiControlRec& control, const char* text,
                               GuiControlOptions& options, bool existing, Line* line);
