#pragma once

// The vendor device API: plain functions over the interface driver's user
// client. A handle sends System Exclusive messages of up to 64 bytes and
// collects the device's bytes on its own reader thread into a 1024-byte ring;
// its callback tells the user that a complete message may be read.
#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        DVVSAPI_ERR_INVALID = -22, // invalid handle or arguments
        DVVSAPI_ERR_GONE = -19,    // the device is no longer attached
        DVVSAPI_ERR_IO = -5,       // the exchange failed; it may work later
    };

    // Called on the handle's reader thread after bytes arrived, only while no
    // System Exclusive message is half received.
    typedef void (*DVVSAPI_Callback)(void* handle, void* user);

    // Opens the first attached interface; null when none is attached.
    void* DVVSAPI_create(DVVSAPI_Callback callback, void* user);
    // Opens the interface at one endpoint of the device layer's folder (a user
    // of several interfaces needs each of its own); null when that endpoint
    // cannot be opened. Otherwise as DVVSAPI_create.
    void* DVVSAPI_create_at(const char* endpoint, DVVSAPI_Callback callback, void* user);
    // Ends the reader thread and frees the handle; nothing for null or an invalid
    // handle. May be called from the callback; the handle is then freed when the
    // reader thread leaves.
    void DVVSAPI_destroy(void* handle);

    // 0 or an error; length 1..64.
    int DVVSAPI_send_sysex(void* handle, int length, const void* data);
    // On entry *length is the buffer's capacity, on return the count copied (0
    // when nothing is waiting). 0 or DVVSAPI_ERR_INVALID.
    int DVVSAPI_recv_sysex(void* handle, size_t* length, void* buffer);
    // kind 1: the device's information text into a destination of 64 bytes,
    // always zero-terminated (at most 63 characters); kind 2: its information
    // number as an unsigned 16-bit value. 0 or DVVSAPI_ERR_INVALID.
    int DVVSAPI_get_info(void* handle, int kind, void* destination);
    int DVVSAPI_set_event_mask(void* handle, unsigned mask);

#ifdef __cplusplus
}
#endif
