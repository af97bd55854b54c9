// Loading an image file as a bitmap, icon or cursor handle: icons from executables and icon
// files, cursors and bitmaps through the system, other formats through gdiplus or the
// system's picture object.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <shellapi.h>

#include <cmath>
#include <cstring>
#include <string>

#include "loader/ascii_text.h"
#include "ui/gui_internal_win.h"

namespace {

std::string ExtensionOf(const char* file) {
    const char* dot = strrchr(file, '.');
    const char* slash = strrchr(file, '\\');
    if (!dot || (slash && slash > dot))
        return std::string();
    std::string extension;
    for (const char* p = dot + 1; *p; ++p)
        extension += AsciiLower(*p);
    return extension;
}

struct IconGroupSearch {
    int wanted;
    int seen = 0;
    LPSTR found = nullptr;
};

BOOL CALLBACK NoteIconGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR data) {
    auto* state = reinterpret_cast<IconGroupSearch*>(data);
    if (++state->seen != state->wanted)
        return TRUE;
    state->found = IS_INTRESOURCE(name) ? name : _strdup(name);
    return FALSE;
}

// The icon group `number` (1-based; negative: a resource ID) of a module file, in the size
// nearest the one asked for.
HICON IconFromModule(const char* file, int number, int width, int height) {
    HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON icon = nullptr;
    if (module) {
        IconGroupSearch search{number};
        HRSRC group = nullptr;
        if (number < 0) {
            group = FindResourceA(module, MAKEINTRESOURCEA(-number), RT_GROUP_ICON);
        } else {
            EnumResourceNamesA(module, RT_GROUP_ICON, NoteIconGroup, reinterpret_cast<LONG_PTR>(&search));
            if (search.found) {
                group = FindResourceA(module, search.found, RT_GROUP_ICON);
                if (!IS_INTRESOURCE(search.found))
                    free(search.found);
            }
        }
        if (group) {
            HGLOBAL loaded = LoadResource(module, group);
            auto* directory = static_cast<BYTE*>(LockResource(loaded));
            int id = directory ? LookupIconIdFromDirectoryEx(directory, TRUE, width, height, LR_DEFAULTCOLOR) : 0;
            HRSRC entry = id ? FindResourceA(module, MAKEINTRESOURCEA(id), RT_ICON) : nullptr;
            if (entry) {
                HGLOBAL data = LoadResource(module, entry);
                icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(data)), SizeofResource(module, entry),
                                                TRUE, 0x00030000, width, height, LR_DEFAULTCOLOR);
            }
        }
        FreeLibrary(module);
    }
    if (!icon && number >= 0)
        icon = ExtractIconA(GetModuleHandleA(nullptr), file, static_cast<UINT>(number > 0 ? number - 1 : 0));
    if (reinterpret_cast<uintptr_t>(icon) == 1)
        icon = nullptr;  // "not an executable file"
    return icon;
}

bool ImageSize(HANDLE image, ImageKind kind, int* width, int* height) {
    if (kind == ImageKind::Bitmap) {
        BITMAP bitmap;
        if (!GetObjectA(image, sizeof bitmap, &bitmap))
            return false;
        *width = bitmap.bmWidth;
        *height = bitmap.bmHeight;
        return true;
    }
    ICONINFO info;
    if (!GetIconInfo(static_cast<HICON>(image), &info))
        return false;
    BITMAP bitmap;
    GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
    *width = bitmap.bmWidth;
    *height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return true;
}

// The flat gdiplus interface, loaded when first needed.
HBITMAP LoadThroughGdiplus(const char* file) {
    HMODULE library = LoadLibraryA("gdiplus");
    if (!library)
        return nullptr;
    struct StartupInput {
        UINT32 version = 1;
        void* callback = nullptr;
        BOOL suppress_thread = FALSE;
        BOOL suppress_codecs = FALSE;
    } input;
    using Startup = int(WINAPI*)(ULONG_PTR*, const StartupInput*, void*);
    using Shutdown = void(WINAPI*)(ULONG_PTR);
    using CreateFromFile = int(WINAPI*)(const WCHAR*, void**);
    using CreateHbitmap = int(WINAPI*)(void*, HBITMAP*, DWORD);
    using Dispose = int(WINAPI*)(void*);
    auto startup = reinterpret_cast<Startup>(reinterpret_cast<void*>(GetProcAddress(library, "GdiplusStartup")));
    auto shutdown = reinterpret_cast<Shutdown>(reinterpret_cast<void*>(GetProcAddress(library, "GdiplusShutdown")));
    auto create = reinterpret_cast<CreateFromFile>(reinterpret_cast<void*>(GetProcAddress(library, "GdipCreateBitmapFromFile")));
    auto to_hbitmap = reinterpret_cast<CreateHbitmap>(reinterpret_cast<void*>(GetProcAddress(library, "GdipCreateHBITMAPFromBitmap")));
    auto dispose = reinterpret_cast<Dispose>(reinterpret_cast<void*>(GetProcAddress(library, "GdipDisposeImage")));
    HBITMAP result = nullptr;
    ULONG_PTR token = 0;
    if (startup && shutdown && create && to_hbitmap && dispose && startup(&token, &input, nullptr) == 0) {
        wchar_t wide[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH)) {
            void* bitmap = nullptr;
            if (create(wide, &bitmap) == 0 && bitmap) {
                if (to_hbitmap(bitmap, &result, 0xFF000000) != 0)
                    result = nullptr;
                dispose(bitmap);
            }
        }
        shutdown(token);
    }
    FreeLibrary(library);
    return result;
}

// The system's picture object: the file read into memory and given to OleLoadPicture.
HBITMAP LoadThroughPictureObject(const char* file, int width, int height) {
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(handle, nullptr);
    HGLOBAL memory = size != INVALID_FILE_SIZE && size > 0 ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    HBITMAP result = nullptr;
    if (memory) {
        DWORD read = 0;
        void* data = GlobalLock(memory);
        bool complete = ReadFile(handle, data, size, &read, nullptr) && read == size;
        GlobalUnlock(memory);
        IStream* stream = nullptr;
        if (complete && CreateStreamOnHGlobal(memory, FALSE, &stream) == S_OK) {
            IPicture* picture = nullptr;
            if (OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)) == S_OK) {
                OLE_HANDLE picture_handle = 0;
                if (picture->get_Handle(&picture_handle) == S_OK)
                    result = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(picture_handle)),
                                                            IMAGE_BITMAP, width > 0 ? width : 0, height > 0 ? height : 0,
                                                            LR_CREATEDIBSECTION));
                picture->Release();
            }
            stream->Release();
        }
        GlobalFree(memory);
    }
    CloseHandle(handle);
    return result;
}

}  // namespace

HANDLE LoadPicture(const char* file, int width, int height, ImageKind* kind, int icon_number, bool use_gdiplus) {
    if (!file || !*file)
        return nullptr;
    std::string extension = ExtensionOf(file);
    bool module_file = extension == "exe" || extension == "dll" || extension == "icl" || extension == "cpl" ||
                       extension == "scr";
    bool keep_aspect = width == -1 || height == -1;
    int load_width = keep_aspect ? 0 : width, load_height = keep_aspect ? 0 : height;
    if (width == -1 && height == 0)
        load_width = load_height = 0, keep_aspect = false;
    if (height == -1 && width == 0)
        load_width = load_height = 0, keep_aspect = false;

    HANDLE image = nullptr;
    bool known = true;
    if (icon_number >= 2 || module_file) {
        *kind = ImageKind::Icon;
        image = IconFromModule(file, icon_number > 1 ? icon_number : icon_number < 0 ? icon_number : 1, load_width,
                               load_height);
    } else {
        if (icon_number == 1 || extension == "ico")
            *kind = ImageKind::Icon;
        else if (extension == "cur" || extension == "ani")
            *kind = ImageKind::Cursor;
        else if (extension == "bmp")
            *kind = ImageKind::Bitmap;
        else
            known = false;
        if (known && !use_gdiplus) {
            UINT type = *kind == ImageKind::Bitmap ? IMAGE_BITMAP : *kind == ImageKind::Icon ? IMAGE_ICON : IMAGE_CURSOR;
            image = LoadImageA(nullptr, file, type, load_width, load_height, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
            if (!image) {
                if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES)
                    return nullptr;
                if (icon_number) {
                    *kind = ImageKind::Icon;
                    image = IconFromModule(file, icon_number, load_width, load_height);
                }
            }
        }
    }
    if (!image) {
        if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES)
            return nullptr;
        *kind = ImageKind::Bitmap;
        if (use_gdiplus || (extension != "jpg" && extension != "jpeg" && extension != "gif"))
            image = LoadThroughGdiplus(file);
        if (!image)
            image = LoadThroughPictureObject(file, keep_aspect ? 0 : load_width, keep_aspect ? 0 : load_height);
        if (!image)
            return nullptr;
    }
    int image_width = 0, image_height = 0;
    if (!ImageSize(image, *kind, &image_width, &image_height))
        return image;
    if (keep_aspect && image_width > 0 && image_height > 0) {
        if (width == -1 && height > 0)
            width = static_cast<int>(std::lround(static_cast<double>(image_width) * height / image_height));
        else if (height == -1 && width > 0)
            height = static_cast<int>(std::lround(static_cast<double>(image_height) * width / image_width));
        else
            width = height = 0;
    }
    if (width <= 0 && height <= 0)
        return image;
    if (width <= 0)
        width = image_width;
    if (height <= 0)
        height = image_height;
    if (width == image_width && height == image_height)
        return image;
    if (*kind != ImageKind::Bitmap && !module_file && keep_aspect) {
        // Icons and cursors from their own files load again at the size.
        HANDLE again = LoadImageA(nullptr, file, *kind == ImageKind::Icon ? IMAGE_ICON : IMAGE_CURSOR, width, height,
                                  LR_LOADFROMFILE);
        if (again) {
            DestroyIcon(static_cast<HICON>(image));
            return again;
        }
    }
    UINT type = *kind == ImageKind::Bitmap ? IMAGE_BITMAP : *kind == ImageKind::Icon ? IMAGE_ICON : IMAGE_CURSOR;
    HANDLE copy = CopyImage(image, type, width, height, LR_COPYDELETEORG);
    return copy ? copy : image;
}
