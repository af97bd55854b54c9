// Memory inside another process, for messages whose structures the system does not carry
// across processes (list-view items, status-bar texts): allocated on construction, freed on
// destruction.
#pragma once

#include <windows.h>

#include <cstddef>

class RemoteBuffer {
public:
    // A buffer of `size` bytes in the process that owns `window`.
    RemoteBuffer(HWND window, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Valid() const { return address_ != nullptr; }
    void* Address() const { return address_; }
    bool Write(size_t offset, const void* data, size_t size);
    bool Read(size_t offset, void* data, size_t size);

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_ = 0;
};
