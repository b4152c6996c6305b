#include "KException.h"

std::atomic<KException::DialogFunction> KException::_dialogFunction{nullptr};

KException::KException(const juce::String& messageText)
    : message(messageText)
{
    juce::Logger::writeToLog(message);
}

void KException::showErrorDialog() const
{
    if (auto function = _dialogFunction.load())
        function(message);
}

void KException::setDialogFunction(DialogFunction function) { _dialogFunction.store(function); }

KExceptionAccessDenied::KExceptionAccessDenied()
    : KException("File Access Denied.")
{
}

// The path is joined in whole rather than through a format string, so a long
// path or one holding '%' reaches the user unchanged.
KExceptionInvalidFolder::KExceptionInvalidFolder(const juce::String& folderPath)
    : KException("Folder " + folderPath + " cannot be selected.")
{
}

KExceptionInvalidPatchData::KExceptionInvalidPatchData()
    : KException("Invalid Patch Data.")
{
}

KExceptionInvalidBankData::KExceptionInvalidBankData()
    : KException("Invalid Bank Data.")
{
}

KExceptionUnInit::KExceptionUnInit(const juce::String& what)
    : KException(what + " is not initialized.")
{
}
