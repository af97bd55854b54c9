// The built-in variable names and their getter slots. Names are held lower-case without the
// "a_" prefix and compared after folding the name the same way, so matching ignores case.
#include "vars/builtin_variable_table.h"

#include <cstring>

#include "loader/ascii_text.h"

namespace {

// Maps variable names to the routines that compute them. Both public functions fold the name into
// a local lower-case buffer and search one of two static tables, chosen by the "a_" prefix; the
// lookup reads the row's getter and the setter overwrites it. The rows start with null getters and
// are filled by registration, so a name is known as built in even before its routine is installed.
// The two clipboard names have no row and are recognised by the lookup alone.
struct BuiltInVariableRow {
    const char* name;
    BuiltInVariableGetter getter;
};

// Names that do not begin with "A_".
BuiltInVariableRow g_plain_names[] = {
    {"true", nullptr},
    {"false", nullptr},
    {"comspec", nullptr},
    {"programfiles", nullptr},
};

// Names after "A_", in the order they are compared.
BuiltInVariableRow g_prefixed_names[] = {
    {"programfiles", nullptr},
    {"index", nullptr},
    {"mmmm", nullptr}, {"mmm", nullptr}, {"dddd", nullptr}, {"ddd", nullptr},
    {"yyyy", nullptr}, {"year", nullptr},
    {"mm", nullptr}, {"mon", nullptr},
    {"dd", nullptr}, {"mday", nullptr},
    {"wday", nullptr},
    {"yday", nullptr},
    {"yweek", nullptr},
    {"hour", nullptr}, {"min", nullptr}, {"sec", nullptr},
    {"msec", nullptr},
    {"tickcount", nullptr},
    {"now", nullptr}, {"nowutc", nullptr},
    {"workingdir", nullptr},
    {"scriptname", nullptr},
    {"scriptdir", nullptr},
    {"scriptfullpath", nullptr},
    {"scripthwnd", nullptr},
    {"linenumber", nullptr},
    {"linefile", nullptr},
    {"iscompiled", nullptr},
    {"ptrsize", nullptr},
    {"batchlines", nullptr}, {"numbatchlines", nullptr},
    {"titlematchmode", nullptr},
    {"titlematchmodespeed", nullptr},
    {"detecthiddenwindows", nullptr}, {"detecthiddentext", nullptr}, {"autotrim", nullptr},
    {"stringcasesense", nullptr},
    {"formatinteger", nullptr},
    {"formatfloat", nullptr},
    {"keydelay", nullptr}, {"windelay", nullptr}, {"controldelay", nullptr}, {"mousedelay", nullptr},
    {"defaultmousespeed", nullptr},
    {"ispaused", nullptr},
    {"iscritical", nullptr},
    {"issuspended", nullptr},
    {"fileencoding", nullptr},
    {"lasterror", nullptr},
    {"iconhidden", nullptr},
    {"icontip", nullptr},
    {"iconfile", nullptr},
    {"iconnumber", nullptr},
    {"priorkey", nullptr},
    {"exitreason", nullptr},
    {"space", nullptr}, {"tab", nullptr},
    {"qlsversion", nullptr},
    {"qlspath", nullptr},
    {"ostype", nullptr},
    {"osversion", nullptr},
    {"language", nullptr},
    {"computername", nullptr}, {"username", nullptr},
    {"windir", nullptr},
    {"temp", nullptr},
    {"mydocuments", nullptr},
    {"appdata", nullptr}, {"appdatacommon", nullptr}, {"desktop", nullptr}, {"desktopcommon", nullptr},
    {"startmenu", nullptr}, {"startmenucommon", nullptr}, {"programs", nullptr}, {"programscommon", nullptr},
    {"startup", nullptr}, {"startupcommon", nullptr},
    {"isadmin", nullptr},
    {"cursor", nullptr},
    {"caretx", nullptr}, {"carety", nullptr},
    {"screenwidth", nullptr}, {"screenheight", nullptr},
    {"ipaddress1", nullptr}, {"ipaddress2", nullptr}, {"ipaddress3", nullptr}, {"ipaddress4", nullptr},
    {"loopreadline", nullptr},
    {"loopfield", nullptr},
    {"loopfilename", nullptr},
    {"loopfileshortname", nullptr},
    {"loopfileext", nullptr},
    {"loopfiledir", nullptr},
    {"loopfilefullpath", nullptr},
    {"loopfilelongpath", nullptr},
    {"loopfileshortpath", nullptr},
    {"loopfileattrib", nullptr},
    {"loopfiletimemodified", nullptr}, {"loopfiletimecreated", nullptr}, {"loopfiletimeaccessed", nullptr},
    {"loopfilesize", nullptr}, {"loopfilesizekb", nullptr}, {"loopfilesizemb", nullptr},
    {"loopregtype", nullptr}, {"loopregkey", nullptr}, {"loopregsubkey", nullptr}, {"loopregname", nullptr},
    {"loopregtimemodified", nullptr},
    {"thisfunc", nullptr},
    {"thislabel", nullptr},
    {"thismenuitem", nullptr}, {"thismenuitempos", nullptr}, {"thismenu", nullptr},
    {"thishotkey", nullptr}, {"priorhotkey", nullptr},
    {"timesincethishotkey", nullptr}, {"timesincepriorhotkey", nullptr},
    {"endchar", nullptr},
    {"gui", nullptr},
    {"guiwidth", nullptr}, {"guiheight", nullptr}, {"guix", nullptr}, {"guiy", nullptr},
    {"guicontrol", nullptr},
    {"guievent", nullptr}, {"guicontrolevent", nullptr},
    {"eventinfo", nullptr},
    {"timeidle", nullptr},
    {"timeidlephysical", nullptr},
};

// Folds `name` into `lower`; false when it is too long to be any built-in name.
bool TryFold(const char* name, size_t length, char (&lower)[MaxVariableNameLength + 1]) {
    // The buffer has one byte more than the longest name, so a name of exactly the maximum length
    // still fits with its terminator.
    if (length > MaxVariableNameLength)
        return false;
    // Reads only the given length, so the name may be a slice of a longer text without a
    // terminator of its own.
    for (size_t i = 0; i < length; ++i)
        lower[i] = AsciiLower(name[i]);
    lower[length] = '\0';
    return true;
}

// Expects a name already folded by TryFold, because strcmp is exact and the rows are lower-case.
// The result points into the static table, so the setter can change the row through it.
BuiltInVariableRow* FindRow(const char* lower) {
    // A one-letter name is no problem here, as its second character is the terminator and fails
    // the test.
    if (lower[0] == 'a' && lower[1] == '_') {
        for (BuiltInVariableRow& row : g_prefixed_names)
            if (strcmp(lower + 2, row.name) == 0)
                return &row;
        // A prefixed name is not looked for among the plain ones, so "a_true" is not found while
        // "true" is. "programfiles" has a row in both tables, and each needs its own registration.
        return nullptr;
    }
    for (BuiltInVariableRow& row : g_plain_names)
        if (strcmp(lower, row.name) == 0)
            return &row;
    return nullptr;
}

}  // namespace

// Tries the clipboard names first, then the tables; whatever is left is an ordinary variable.
BuiltInVariableLookup LookupBuiltInVariable(const char* name, size_t length) {
    char lower[MaxVariableNameLength + 1];
    if (!TryFold(name, length, lower))
        return {KindOrdinary, nullptr};
    // Compared with the whole folded name, so "Clipboard" matches but "A_Clipboard" goes on to the
    // tables and, having no row there, ends up ordinary.
    if (strcmp(lower, "clipboard") == 0)
        return {KindClipboard, nullptr};
    if (strcmp(lower, "clipboardall") == 0)
        return {KindClipboardAll, nullptr};
    // The getter is copied out of the row as it is now and may be null. A result obtained before
    // registration does not pick up a getter installed later.
    if (BuiltInVariableRow* row = FindRow(lower))
        return {KindBuiltIn, row->getter};
    return {KindOrdinary, nullptr};
}

// Changes an existing row but cannot add one: a new built-in variable needs a row in a table above
// first. The clipboard names give false too, since they have no row.
bool SetBuiltInVariableGetter(const char* name, BuiltInVariableGetter getter) {
    char lower[MaxVariableNameLength + 1];
    // Here the name must end in a null, unlike in the lookup, because its length is measured.
    if (!TryFold(name, strlen(name), lower))
        return false;
    BuiltInVariableRow* row = FindRow(lower);
    if (!row)
        return false;
    // Replaces whatever was there, so the last registration of a name wins.
    row->getter = getter;
    return true;
}
