#pragma once

// The graph's editor: a box per node with pins for its channels, curved
// wires for its connections, and a strip showing the tooltip under the mouse.
#include "FilterGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FilterComponent;
class PinComponent;
class ConnectorComponent;

class GraphEditorPanel : public juce::Component, private juce::ChangeListener
{
public:
    explicit GraphEditorPanel(FilterGraph& graph);
    ~GraphEditorPanel() override;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override {}
    void resized() override { updateComponents(); }

    // Brings the boxes and wires in line with the graph.
    void updateComponents();

    FilterComponent* getComponentForFilter(FilterGraph::NodeID id) const;
    ConnectorComponent* getComponentForConnection(const FilterGraph::Connection& c) const;
    PinComponent* findPinAt(int x, int y) const;

    void beginConnectorDrag(FilterGraph::NodeID sourceId, int sourceChannel, FilterGraph::NodeID destId,
                            int destChannel, const juce::MouseEvent& e);
    void dragConnector(const juce::MouseEvent& e);
    void endDraggingConnector(const juce::MouseEvent& e);
    // The drop itself, at a position of the panel.
    void dropConnectorAt(juce::Point<int> position);

    FilterGraph& getGraph() noexcept { return graph; }

private:
    FilterGraph& graph;
    ConnectorComponent* draggingConnector = nullptr; // a child; owned by the panel

    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateComponents(); }
    void moveLooseEnd(juce::Point<int> position);

    JUCE_DECLARE_NON_COPYABLE(GraphEditorPanel)
};

class FilterComponent : public juce::Component
{
public:
    FilterComponent(FilterGraph& graph, FilterGraph::NodeID id);
    ~FilterComponent() override;

    // Takes the node's name, size, place and pins; false when the node is
    // gone (the panel then deletes the box).
    bool update();

    void paint(juce::Graphics&) override;
    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // The box menu's choices: 1 delete, 2 disconnect, 3 and 4 nothing.
    void menuItemChosen(int item);

    PinComponent* findPin(int channel, bool isInput) const;
    int getNumInputs() const noexcept { return numIns; }
    int getNumOutputs() const noexcept { return numOuts; }

    const FilterGraph::NodeID nodeId;

private:
    FilterGraph& graph;
    int numInputs = -1, numOutputs = -1; // the counts the pins were built for
    int numIns = 0, numOuts = 0;
    juce::Point<int> originalPos;
    juce::DropShadowEffect shadow;
    juce::Font font{13.0f, juce::Font::bold};
    GraphEditorPanel* getPanel() const { return findParentComponentOfClass<GraphEditorPanel>(); }
};

class PinComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    PinComponent(FilterGraph& graph, FilterGraph::NodeID id, int channel, bool isInput);

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    const FilterGraph::NodeID nodeId;
    const int channel;
    const bool isInput;

private:
    FilterGraph& graph;
    GraphEditorPanel* getPanel() const { return findParentComponentOfClass<GraphEditorPanel>(); }
};

class ConnectorComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ConnectorComponent(FilterGraph& graph);

    void setInput(FilterGraph::NodeID id, int channel);
    void setOutput(FilterGraph::NodeID id, int channel);
    void dragStart(juce::Point<int> panelPosition);
    void dragEnd(juce::Point<int> panelPosition);
    // Recomputes the end points; moves and redraws when they moved.
    void update();
    void resizeToFit();
    void getPoints(float& x1, float& y1, float& x2, float& y2) const;

    void paint(juce::Graphics&) override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void resized() override;

    FilterGraph::NodeID sourceFilterID, destFilterID;
    int sourceFilterChannel = 0, destFilterChannel = 0;

private:
    FilterGraph& graph;
    float lastInputX = 0, lastInputY = 0, lastOutputX = 0, lastOutputY = 0;
    juce::Path linePath, hitPath;
    bool dragging = false;
    GraphEditorPanel* getPanel() const { return findParentComponentOfClass<GraphEditorPanel>(); }
};

class TooltipBar : public juce::Component, private juce::Timer
{
public:
    TooltipBar();
    void paint(juce::Graphics&) override;
    const juce::String& getTip() const noexcept { return tip; }
    // Takes the tooltip of whatever is under the mouse.
    void timerCallback() override;

private:
    juce::String tip;
};
