// Reference counting of ObjectBase and the result helpers of Invoke.
#include "objects/object_base.h"

#include <cstdlib>
#include <cstring>

uint32_t ObjectBase::Release() {
    // The count is still 1 while Delete runs. Once Delete returns true the members are gone, so 0
    // is returned without reading the count. If Delete took a new reference and refused, the count
    // goes from 2 to 1.
    if (reference_count == 1 && Delete())
        return 0;
    return --reference_count;
}

bool ObjectBase::Delete() {
    delete this;
    return true;
}

void SetResultText(EvalToken& result, const char* text, size_t length) {
    result.kind = TkString;
    if (length == 0) {
        result.text = const_cast<char*>("");
        return;
    }
    // Strictly less leaves a byte for the terminator.
    if (result.scratch_buffer && length < ResultScratchSize) {
        memcpy(result.scratch_buffer, text, length);
        result.scratch_buffer[length] = '\0';
        result.text = result.scratch_buffer;
        return;
    }
    auto* block = static_cast<char*>(malloc(length + 1));
    if (!block) {
        result.text = const_cast<char*>("");
        return;
    }
    memcpy(block, text, length);
    block[length] = '\0';
    result.text = block;
    // Only heap_block marks text to be freed; text in the scratch buffer or the shared empty
    // literal leaves it unset, and ReleaseResult then frees nothing.
    result.heap_block = block;
}

void SetResultText(EvalToken& result, const char* text) { SetResultText(result, text, strlen(text)); }

EvalToken EmptyResult(char* scratch) {
    EvalToken result{};
    result.kind = TkString;
    result.text = const_cast<char*>("");
    result.scratch_buffer = scratch;
    result.heap_block = nullptr;
    return result;
}

void ReleaseResult(EvalToken& result, char* scratch) {
    if (result.kind == TkObject)
        result.object->Release();
    else if ((result.kind == TkString || result.kind == TkOperand) && result.heap_block)
        free(result.heap_block);
    result = EmptyResult(scratch);
}
