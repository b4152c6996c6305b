#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Error reports of the engine. They are not thrown: the code that finds an
// error makes one (which writes its message to the process log at once),
// shows it where the user must see it, and destroys it.
class KException
{
public:
    explicit KException(const juce::String& message);
    virtual ~KException() = default;

    const juce::String& getMessage() const { return message; }

    // Shows the message in the plug-in's modal message box, through the
    // function the editor installs; without one the report is only logged.
    void showErrorDialog() const;

    using DialogFunction = void (*)(const juce::String& message);
    static void setDialogFunction(DialogFunction function);

private:
    juce::String message;

    static std::atomic<DialogFunction> _dialogFunction;
};

class KExceptionAccessDenied : public KException
{
public:
    KExceptionAccessDenied();
    ~KExceptionAccessDenied() override = default;
};

class KExceptionInvalidFolder : public KException
{
public:
    explicit KExceptionInvalidFolder(const juce::String& folderPath);
    ~KExceptionInvalidFolder() override = default;
};

class KExceptionInvalidPatchData : public KException
{
public:
    KExceptionInvalidPatchData();
    ~KExceptionInvalidPatchData() override = default;
};

class KExceptionInvalidBankData : public KException
{
public:
    KExceptionInvalidBankData();
    ~KExceptionInvalidBankData() override = default;
};

class KExceptionUnInit : public KException
{
public:
    explicit KExceptionUnInit(const juce::String& what);
    ~KExceptionUnInit() override = default;
};
