/*
 * Hands each stompbox text call to the shared table helpers in kpm, with the arguments in
 * unchanged order.
 */
#include "stomp/StompParams.h"

void stompCopyText(char* text, const char* source) { kpm::tableCopyText(text, source); }

void stompNumberText(float value, char* text) { kpm::tableNumberText(value, text); }

void stompSwitchText(float value, char* text) { kpm::tableSwitchText(value, text); }

void stompKnobText(float value, char* text) { kpm::tableKnobText(value, text); }
