#pragma once

// The engine as the editor sees it: synchronous questions and commands
// through DirectCall and messages through RequestKPM, plus the editor's own
// registration. The instance controller implements it; editor tests use a
// recording stand-in. Message thread only.
#include "InstContMes.h"

class InstEditorIF;

class EditorEngineIF
{
public:
    virtual ~EditorEngineIF() = default;

    // -1 done or true, 0 refused or false, any other value the value asked for.
    virtual int DirectCall(int code, int a, int b, int c, void* io) = 0;
    // Takes the message made with new; owned by the delivery from then on.
    virtual void RequestKPM(InstContMesBase* message) = 0;

    // The open editor, which the controller's messages reach; null when it
    // goes.
    virtual void setEditor(InstEditorIF* editor) = 0;
    // What DirectCall 0 answers to the audio thread: kept current by the
    // editor, so the audio thread never reads the editor's objects.
    virtual void setTunerVisible(bool visible) = 0;
};
