#include "KPMComponent.h"

KPMComponent::KPMComponent(EditorEngineIF* engine)
    : controller(engine)
{
}

void KPMComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::grey);
    g.drawRoundedRectangle(4.0f, 4.0f, (float)getWidth() - 4.0f, (float)getHeight() - 4.0f, 4.0f, 2.0f);
}

int KPMComponent::directCall(int code, int a, int b, int c, void* io) const
{
    return controller != nullptr ? controller->DirectCall(code, a, b, c, io) : 0;
}
