// The menus as data: finding menus and items ignoring case, item IDs handed out, wrapped and
// unique across menus, submenu containment, positions counting the standard items, and the
// deletion of a menu from the menus that hold it.
#include <gtest/gtest.h>

#include <string>

#include "exec/error_reporting.h"
#include "ui/script_menu.h"

namespace {

// Builds small menus with AddScriptMenu and AppendMenuItemData and compares the pointers, IDs and
// positions that the lookups give back. The menus live in the global g_menus, so the fixture
// clears them on both sides of each test; the ID tests need that to start from FirstMenuItemId. It
// also puts back g_main_window_allowed, which changes how many standard items the tray menu
// counts.
class ScriptMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScriptMenus();
        saved_allowed_ = g_main_window_allowed;
    }
    void TearDown() override {
        ClearScriptMenus();
        g_main_window_allowed = saved_allowed_;
    }
    bool saved_allowed_ = false;
};

TEST_F(ScriptMenuTest, TheTrayMenuAlwaysExistsWithItsStandardItems) {
    // The test adds no such menu: it is there right after ClearScriptMenus, and its name is
    // matched without regard to case.
    ScriptMenu* tray = FindScriptMenu("tRAY");
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(IsTrayMenu(*tray));
    EXPECT_TRUE(tray->include_standard);
    EXPECT_EQ(tray->click_count, 2);
    EXPECT_EQ(FindScriptMenu("Other"), nullptr);
}

TEST_F(ScriptMenuTest, NamesAreFoundIgnoringCaseAndLongNamesRefused) {
    ScriptMenu* menu = AddScriptMenu("Context");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(FindScriptMenu("CONTEXT"), menu);
    ScriptMenuItem* item = AppendMenuItemData(*menu, "Open File", nullptr, nullptr, 0);
    EXPECT_EQ(FindMenuItem(*menu, "open file"), item);
    EXPECT_EQ(FindMenuItemById(item->id), item);
    // The longest name accepted is 260 characters; one more makes AddScriptMenu return null.
    EXPECT_EQ(AddScriptMenu(std::string(261, 'm').c_str()), nullptr);
    EXPECT_NE(AddScriptMenu(std::string(260, 'm').c_str()), nullptr);
}

TEST_F(ScriptMenuTest, IdsCountUpWrapAndSkipThoseInUse) {
    ScriptMenu* menu = AddScriptMenu("M");
    EXPECT_EQ(AppendMenuItemData(*menu, "a", nullptr, nullptr, 0)->id, FirstMenuItemId);
    EXPECT_EQ(AppendMenuItemData(*menu, "b", nullptr, nullptr, 0)->id, FirstMenuItemId + 1);
    // Moving the counter by hand reaches the end of the range without filling it.
    g_menus.last_id = LastMenuItemId - 1;
    EXPECT_EQ(AppendMenuItemData(*menu, "c", nullptr, nullptr, 0)->id, LastMenuItemId);
    // After the last ID the count starts over and passes the two IDs still in use.
    EXPECT_EQ(AppendMenuItemData(*menu, "d", nullptr, nullptr, 0)->id, FirstMenuItemId + 2);
}

TEST_F(ScriptMenuTest, NoIdIsLeftAfterTheWholeRange) {
    ScriptMenu* menu = AddScriptMenu("M");
    for (int i = 0; i < MenuItemIdCount; ++i)
        ASSERT_NE(AppendMenuItemData(*menu, "", nullptr, nullptr, 0), nullptr) << i;
    // With every ID taken, the append returns null and leaves item_count as it was.
    EXPECT_EQ(AppendMenuItemData(*menu, "", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(menu->item_count, 54297);
}

TEST_F(ScriptMenuTest, ContainmentFollowsSubmenusDownward) {
    ScriptMenu* top = AddScriptMenu("Top");
    ScriptMenu* middle = AddScriptMenu("Middle");
    ScriptMenu* bottom = AddScriptMenu("Bottom");
    AppendMenuItemData(*top, "m", nullptr, middle, 0);
    AppendMenuItemData(*middle, "b", nullptr, bottom, 0);
    EXPECT_TRUE(MenuContains(*top, *bottom));
    // A menu counts as containing itself, even with no items in it.
    EXPECT_TRUE(MenuContains(*bottom, *bottom));
    EXPECT_FALSE(MenuContains(*bottom, *top));
    EXPECT_FALSE(MenuContains(*middle, *top));
}

TEST_F(ScriptMenuTest, PositionsCountTheStandardItemsShown) {
    ScriptMenu& tray = TrayMenu();
    AppendMenuItemData(tray, "", nullptr, nullptr, 0);
    ScriptMenuItem* item = AppendMenuItemData(tray, "Mine", nullptr, nullptr, 0);
    g_main_window_allowed = false;
    EXPECT_EQ(MenuItemPosition(*item), 5);  // Suspend, Pause, Exit, the separator, Mine
    g_main_window_allowed = true;
    EXPECT_EQ(MenuItemPosition(*item), 6);  // Open comes first
    tray.include_standard = false;
    // Positions start at 1: the separator is 1 and Mine is 2 once the standard items no longer
    // count.
    EXPECT_EQ(MenuItemPosition(*item), 2);
}

TEST_F(ScriptMenuTest, DeletingAMenuRemovesItFromItsHolders) {
    ScriptMenu* holder = AddScriptMenu("Holder");
    ScriptMenu* sub = AddScriptMenu("Sub");
    AppendMenuItemData(*holder, "before", nullptr, nullptr, 0);
    ScriptMenuItem* opener = AppendMenuItemData(*holder, "open sub", nullptr, sub, 0);
    // The ID is copied now because deleting the submenu also removes the item that opens it, so
    // the check below does not go through opener.
    uint16_t opener_id = opener->id;
    ScriptMenuItem* after = AppendMenuItemData(*holder, "after", nullptr, nullptr, 0);
    // Made the default so that the deletion has a default_item to clear.
    holder->default_item = opener;
    int menus_before = g_menus.count;
    DeleteScriptMenuData(*sub);
    EXPECT_EQ(FindScriptMenu("Sub"), nullptr);
    EXPECT_EQ(g_menus.count, menus_before - 1);
    EXPECT_EQ(holder->item_count, 2);
    EXPECT_EQ(holder->default_item, nullptr);
    EXPECT_EQ(FindMenuItemById(opener_id), nullptr);
    // The neighbours are now linked to each other, and the last item moves from position 3 to 2.
    EXPECT_EQ(holder->first->next, after);
    EXPECT_EQ(holder->last, after);
    EXPECT_EQ(MenuItemPosition(*after), 2);
}

}  // namespace
