/*
 * Shows the graph as boxes with pins joined by wires, and turns mouse gestures into changes of
 * that graph. The graph is the model: updateComponents compares the panel's children with its
 * nodes and connections, then deletes, refreshes or creates children to match. Dragging from a pin
 * or an existing wire gives the panel one loose wire, draggingConnector, which follows the mouse
 * and is deleted on release; a fitting pin under the mouse then leads to an addConnection call.
 * Wires take their ends from the pins, so boxes must be in place before wires are measured.
 */
#include "GraphEditorPanel.h"

#include <cmath>
#include <vector>

namespace
{
// Side of a pin in pixels, and also the height of the strips a box keeps free for pins above and
// below its body. FilterComponent::update allows 20 pixels of width per pin, so neighbours do not
// overlap.
constexpr int pinSize = 16;
const int midiChannel = FilterGraph::midiChannelNumber;
} // namespace

// -- panel -----------------------------------------------------------------------------

GraphEditorPanel::GraphEditorPanel(FilterGraph& g)
    : graph(g)
{
    setOpaque(true);
    graph.addChangeListener(this);
}

GraphEditorPanel::~GraphEditorPanel()
{
    graph.removeChangeListener(this);
    // The dragged wire is itself a child, so deleteAllChildren frees it; deleting it here as well
    // would free it twice.
    draggingConnector = nullptr;
    deleteAllChildren();
}

void GraphEditorPanel::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

FilterComponent* GraphEditorPanel::getComponentForFilter(FilterGraph::NodeID id) const
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<FilterComponent*>(getChildComponent(i)))
            if (box->nodeId == id)
                return box;
    return nullptr;
}

ConnectorComponent* GraphEditorPanel::getComponentForConnection(const FilterGraph::Connection& c) const
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* wire = dynamic_cast<ConnectorComponent*>(getChildComponent(i)))
            if (wire->sourceFilterID == c.source.nodeID && wire->destFilterID == c.destination.nodeID &&
                wire->sourceFilterChannel == c.source.channelIndex &&
                wire->destFilterChannel == c.destination.channelIndex)
                return wire;
    return nullptr;
}

// Takes panel coordinates and searches from the front child backwards. Only boxes are asked, so
// the wire being dragged, which lies on top under the mouse, cannot hide the pin below it. A box
// hit outside its pins does not end the search.
PinComponent* GraphEditorPanel::findPinAt(int x, int y) const
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<FilterComponent*>(getChildComponent(i)))
            if (auto* pin = dynamic_cast<PinComponent*>(box->getComponentAt(x - box->getX(), y - box->getY())))
                return pin;
    return nullptr;
}

void GraphEditorPanel::updateComponents()
{
    // Deleting a child while walking the children would skip or revisit
    // others: what goes is gathered first and deleted after the walk.
    std::vector<juce::Component*> gone;
    // Boxes are refreshed before wires because a wire reads its end points from the pins, which
    // move with their box.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<FilterComponent*>(getChildComponent(i)))
            if (!box->update())
                gone.push_back(box);
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* wire = dynamic_cast<ConnectorComponent*>(getChildComponent(i));
        // The loose wire matches no connection in the graph, so the check below would delete it in
        // the middle of the drag.
        if (wire == nullptr || wire == draggingConnector)
            continue;
        const bool kept = graph
                              .getConnectionBetween(wire->sourceFilterID, wire->sourceFilterChannel, wire->destFilterID,
                                                    wire->destFilterChannel)
                              .has_value();
        if (kept)
            wire->update();
        else
            gone.push_back(wire);
    }
    for (auto* c : gone)
        delete c;

    for (int i = graph.getNumFilters(); --i >= 0;)
    {
        const auto node = graph.getNode(i);
        if (getComponentForFilter(node->nodeID) == nullptr)
        {
            auto* box = new FilterComponent(graph, node->nodeID);
            // The box needs its parent before update, which turns the stored proportions into a
            // position and skips that step without a parent.
            addAndMakeVisible(box);
            box->update();
        }
    }
    for (int i = graph.getNumConnections(); --i >= 0;)
    {
        const auto c = graph.getConnection(i);
        if (c.has_value() && getComponentForConnection(*c) == nullptr)
        {
            auto* wire = new ConnectorComponent(graph);
            // Added before its ends are set, since setInput and setOutput measure at once and find
            // the pins through the panel.
            addAndMakeVisible(wire);
            wire->setInput(c->source.nodeID, c->source.channelIndex);
            wire->setOutput(c->destination.nodeID, c->destination.channelIndex);
        }
    }
}

// Starts a drag with one end loose, marked by a default NodeID. A wire that was pressed itself is
// reused, because it is the component that goes on receiving the mouse events; a press on a pin
// makes a new wire. A different wire left from an earlier drag is deleted first.
void GraphEditorPanel::beginConnectorDrag(FilterGraph::NodeID sourceId, int sourceChannel, FilterGraph::NodeID destId,
                                          int destChannel, const juce::MouseEvent& e)
{
    auto* wire = dynamic_cast<ConnectorComponent*>(e.originalComponent);
    if (draggingConnector != wire)
        delete draggingConnector;
    draggingConnector = wire != nullptr ? wire : new ConnectorComponent(graph);
    draggingConnector->setInput(sourceId, sourceChannel);
    draggingConnector->setOutput(destId, destChannel);
    addAndMakeVisible(draggingConnector);
    draggingConnector->toFront(false);
    // Places the loose end under the mouse at once instead of waiting for the next drag event.
    dragConnector(e);
}

// Moves the end without a node to a panel position, snapping to a pin's centre when the graph
// would accept the connection. Needs a current draggingConnector; dragConnector checks that before
// calling.
void GraphEditorPanel::moveLooseEnd(juce::Point<int> position)
{
    draggingConnector->setTooltip({});
    int x = position.x, y = position.y;
    if (auto* pin = findPinAt(x, y))
    {
        // The pin is filled into copies only. The wire keeps its default NodeID, so the end stays
        // loose and can leave the pin again; dropConnectorAt looks the pin up anew.
        auto srcId = draggingConnector->sourceFilterID, dstId = draggingConnector->destFilterID;
        auto srcCh = draggingConnector->sourceFilterChannel, dstCh = draggingConnector->destFilterChannel;
        if (srcId == FilterGraph::NodeID() && !pin->isInput)
        {
            srcId = pin->nodeId;
            srcCh = pin->channel;
        }
        else if (dstId == FilterGraph::NodeID() && pin->isInput)
        {
            dstId = pin->nodeId;
            dstCh = pin->channel;
        }
        if (graph.canConnect(srcId, srcCh, dstId, dstCh))
        {
            const auto centre = getLocalPoint(pin, pin->getLocalBounds().getCentre());
            x = centre.x;
            y = centre.y;
            draggingConnector->setTooltip(pin->getTooltip());
        }
    }
    if (draggingConnector->sourceFilterID == FilterGraph::NodeID())
        draggingConnector->dragStart({x, y});
    else
        draggingConnector->dragEnd({x, y});
}

void GraphEditorPanel::dragConnector(const juce::MouseEvent& e)
{
    if (draggingConnector == nullptr)
        return;
    moveLooseEnd(e.getEventRelativeTo(this).getPosition());
}

void GraphEditorPanel::endDraggingConnector(const juce::MouseEvent& e)
{
    if (draggingConnector == nullptr)
        return;
    dropConnectorAt(e.getEventRelativeTo(this).getPosition());
}

// Ends the drag at a panel position. The loose wire is deleted whatever lies there; after a
// successful connection updateComponents makes a lasting one for it. Without a pin, or with one of
// the wrong direction, the graph is not asked for anything.
void GraphEditorPanel::dropConnectorAt(juce::Point<int> position)
{
    if (draggingConnector == nullptr)
        return;
    draggingConnector->setTooltip({});
    // Copied out before the wire is deleted, as the connection is built from these values
    // afterwards.
    auto srcId = draggingConnector->sourceFilterID, dstId = draggingConnector->destFilterID;
    auto srcCh = draggingConnector->sourceFilterChannel, dstCh = draggingConnector->destFilterChannel;
    delete draggingConnector;
    draggingConnector = nullptr;
    auto* pin = findPinAt(position.x, position.y);
    if (pin == nullptr)
        return;
    if (srcId == FilterGraph::NodeID())
    {
        if (pin->isInput)
            return;
        srcId = pin->nodeId;
        srcCh = pin->channel;
    }
    else
    {
        if (!pin->isInput)
            return;
        dstId = pin->nodeId;
        dstCh = pin->channel;
    }
    graph.addConnection(srcId, srcCh, dstId, dstCh);
}

// -- box -------------------------------------------------------------------------------

FilterComponent::FilterComponent(FilterGraph& g, FilterGraph::NodeID id)
    : nodeId(id)
    , graph(g)
{
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 3, {-1, 0}));
    setComponentEffect(&shadow);
    setSize(150, 60);
}

FilterComponent::~FilterComponent()
{
    // The effect is a member, destroyed before the Component base that points to it, so it is
    // detached first.
    setComponentEffect(nullptr);
    deleteAllChildren();
}

// Refreshes size, name, position and pins from the node. Returns false when the node has left the
// graph, which tells updateComponents to delete this box.
bool FilterComponent::update()
{
    const auto node = graph.getNodeForId(nodeId);
    if (node == nullptr)
        return false;
    auto* processor = node->getProcessor();
    numIns = processor->getTotalNumInputChannels() + (processor->acceptsMidi() ? 1 : 0);
    numOuts = processor->getTotalNumOutputChannels() + (processor->producesMidi() ? 1 : 0);

    int w = 100, h = 60;
    // The widest need wins: 12 pins on one side ask for (12 + 1) * 20 = 260 pixels, a name 180
    // pixels wide for 196. Text counts for at most 300; a longer name gets a taller box, and paint
    // may break it into two lines.
    w = juce::jmax(w, (juce::jmax(numIns, numOuts) + 1) * 20);
    const int textWidth = font.getStringWidth(processor->getName());
    w = juce::jmax(w, 16 + juce::jmin(textWidth, 300));
    if (textWidth > 300)
        h = 100;
    setSize(w, h);
    setName(processor->getName());

    double x = 0, y = 0;
    // Read after setSize, because the stored point is the box's centre and the top left corner
    // follows from the size.
    graph.getNodePosition(nodeId, x, y);
    if (getParentComponent() != nullptr)
        setCentreRelative((float)x, (float)y);

    // Pins are rebuilt only when a total changes. Replacing them at each refresh would delete the
    // pin whose press started a drag still under way.
    if (numIns != numInputs || numOuts != numOutputs)
    {
        numInputs = numIns;
        numOutputs = numOuts;
        deleteAllChildren();
        for (int i = 0; i < processor->getTotalNumInputChannels(); ++i)
            addAndMakeVisible(new PinComponent(graph, nodeId, i, true));
        if (processor->acceptsMidi())
            addAndMakeVisible(new PinComponent(graph, nodeId, midiChannel, true));
        for (int i = 0; i < processor->getTotalNumOutputChannels(); ++i)
            addAndMakeVisible(new PinComponent(graph, nodeId, i, false));
        if (processor->producesMidi())
            addAndMakeVisible(new PinComponent(graph, nodeId, midiChannel, false));
        // setSize ran before these pins existed and does not call resized when the size stays the
        // same, so they are laid out here.
        resized();
    }
    return true;
}

void FilterComponent::resized()
{
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* pin = dynamic_cast<PinComponent*>(getChildComponent(i)))
        {
            const int total = pin->isInput ? numIns : numOuts;
            // The MIDI pin's channel is a marker, not a position, so it takes the last slot. With
            // two channels and MIDI on a box 100 wide, the centres fall at 25, 50 and 75.
            const int index = pin->channel == midiChannel ? total - 1 : pin->channel;
            const int centre = getWidth() * (index + 1) / (total + 1);
            pin->setBounds(centre - pinSize / 2, pin->isInput ? 0 : getHeight() - pinSize, pinSize, pinSize);
        }
}

PinComponent* FilterComponent::findPin(int channel, bool isInput) const
{
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* pin = dynamic_cast<PinComponent*>(getChildComponent(i)))
            if (pin->channel == channel && pin->isInput == isInput)
                return pin;
    return nullptr;
}

void FilterComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::lightgrey);
    // The body leaves a strip of pinSize above and below, where the pins sit on the box's edges.
    const int x = 4, y = pinSize, w = getWidth() - 8, h = getHeight() - pinSize * 2;
    g.fillRect(x, y, w, h);
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawFittedText(getName(), getLocalBounds().reduced(8, 18), juce::Justification::centred, 2, 0.7f);
    g.setColour(juce::Colours::grey);
    g.drawRect(x, y, w, h);
}

// In the pin strips only the pins themselves count, so a click between two of them passes through
// to whatever lies behind the box.
bool FilterComponent::hitTest(int x, int y)
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (getChildComponent(i)->getBounds().contains(x, y))
            return true;
    return x > 2 && x < getWidth() - 6 && y >= pinSize && y < getHeight() - pinSize;
}

void FilterComponent::mouseDown(const juce::MouseEvent& e)
{
    // Kept in screen coordinates, which do not shift as the box moves under the mouse. mouseDrag
    // adds the whole distance since the press to it, so rounding does not build up from event to
    // event.
    originalPos = localPointToGlobal(juce::Point<int>());
    toFront(true);
    if (!e.mods.isPopupMenu())
        return;
    juce::PopupMenu menu;
    menu.addItem(1, "Delete this filter");
    menu.addItem(2, "Disconnect all pins");
    menu.addSeparator();
    menu.addItem(3, "Show plugin UI");
    menu.addItem(4, "Show all parameters");
    // The menu returns at once and answers later; by then a refresh may have deleted the box, and
    // the pointer is then null.
    juce::Component::SafePointer<FilterComponent> self(this);
    menu.showMenuAsync({},
                       [self](int item)
                       {
                           if (self != nullptr)
                               self->menuItemChosen(item);
                       });
}

void FilterComponent::menuItemChosen(int item)
{
    // Removing the node deletes this box at the change message that follows.
    if (item == 1)
        graph.removeFilter(nodeId);
    else if (item == 2)
        graph.disconnectFilter(nodeId);
}

void FilterComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    auto* panel = getPanel();
    // The size is divided by below, so a panel without one cannot give a position.
    if (panel == nullptr || panel->getWidth() <= 0 || panel->getHeight() <= 0)
        return;
    auto pos = originalPos + juce::Point<int>(e.getDistanceFromDragStartX(), e.getDistanceFromDragStartY());
    pos = panel->getLocalPoint(nullptr, pos);
    // Stores the box's centre as a proportion: a left edge at 350 with a width of 100 in a panel
    // 800 wide gives (350 + 50) / 800 = 0.5. The box itself moves when updateComponents reads this
    // back.
    graph.setNodePosition(nodeId, (pos.x + getWidth() / 2) / (double)panel->getWidth(),
                          (pos.y + getHeight() / 2) / (double)panel->getHeight());
    panel->updateComponents();
}

void FilterComponent::mouseUp(const juce::MouseEvent& e)
{
    // A finished move marks the document as changed once, on release; a plain click does not.
    if (e.mouseWasDraggedSinceMouseDown())
        graph.changed();
}

// -- pin -------------------------------------------------------------------------------

PinComponent::PinComponent(FilterGraph& g, FilterGraph::NodeID id, int ch, bool input)
    : nodeId(id)
    , channel(ch)
    , isInput(input)
    , graph(g)
{
    // The framework's processors name no single channel: the pin says what it is.
    juce::String tip;
    if (channel == midiChannel)
        tip = isInput ? "Midi Input" : "Midi Output";
    else
        tip = (isInput ? "Input " : "Output ") + juce::String(channel + 1);
    setTooltip(tip);
    setSize(pinSize, pinSize);
}

void PinComponent::paint(juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    juce::Path p;
    p.addEllipse(w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f);
    // The stem points into the box: downwards from an input on the top edge, upwards from an
    // output on the bottom edge.
    p.addRectangle(w * 0.4f, isInput ? h * 0.5f : 0.0f, w * 0.2f, h * 0.5f);
    g.setColour(channel == midiChannel ? juce::Colours::red : juce::Colours::green);
    g.fillPath(p);
}

void PinComponent::mouseDown(const juce::MouseEvent& e)
{
    // An input pin fixes the destination and leaves the source loose; an output pin does the
    // reverse. The channel passed for the loose side is a placeholder that the pin found at the
    // drop replaces.
    if (auto* panel = getPanel())
        panel->beginConnectorDrag(isInput ? FilterGraph::NodeID() : nodeId, channel,
                                  isInput ? nodeId : FilterGraph::NodeID(), channel, e);
}

void PinComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (auto* panel = getPanel())
        panel->dragConnector(e);
}

void PinComponent::mouseUp(const juce::MouseEvent& e)
{
    if (auto* panel = getPanel())
        panel->endDraggingConnector(e);
}

// -- wire ------------------------------------------------------------------------------

ConnectorComponent::ConnectorComponent(FilterGraph& g)
    : graph(g)
{
    // Keeps wires above the boxes, even after a pressed box calls toFront. The hit test leaves the
    // ends free so that the pins beneath can still be pressed.
    setAlwaysOnTop(true);
}

void ConnectorComponent::setInput(FilterGraph::NodeID id, int channel)
{
    if (sourceFilterID != id || sourceFilterChannel != channel)
    {
        sourceFilterID = id;
        sourceFilterChannel = channel;
        update();
    }
}

void ConnectorComponent::setOutput(FilterGraph::NodeID id, int channel)
{
    if (destFilterID != id || destFilterChannel != channel)
    {
        destFilterID = id;
        destFilterChannel = channel;
        update();
    }
}

// dragStart and dragEnd move a loose end. On an end that is attached to a pin the new point has no
// effect, since getPoints prefers the pin.
void ConnectorComponent::dragStart(juce::Point<int> p)
{
    lastInputX = (float)p.x;
    lastInputY = (float)p.y;
    resizeToFit();
}

void ConnectorComponent::dragEnd(juce::Point<int> p)
{
    lastOutputX = (float)p.x;
    lastOutputY = (float)p.y;
    resizeToFit();
}

void ConnectorComponent::update()
{
    float x1, y1, x2, y2;
    getPoints(x1, y1, x2, y2);
    // The last points are those resized drew with, so a wire whose ends have not moved is not
    // rebuilt.
    if (lastInputX != x1 || lastInputY != y1 || lastOutputX != x2 || lastOutputY != y2)
        resizeToFit();
}

void ConnectorComponent::resizeToFit()
{
    float x1, y1, x2, y2;
    getPoints(x1, y1, x2, y2);
    // Leaves 4 pixels around the ends for the stroke: ends at (100, 50) and (40, 200) give
    // position (36, 46) and size 68 by 158.
    const juce::Rectangle<int> newBounds((int)juce::jmin(x1, x2) - 4, (int)juce::jmin(y1, y2) - 4,
                                         (int)std::fabs(x1 - x2) + 8, (int)std::fabs(y1 - y2) + 8);
    // setBounds calls resized only for a changed rectangle. The line can change inside the same
    // one, for example when its ends swap sides, so the path is then rebuilt directly.
    if (newBounds != getBounds())
        setBounds(newBounds);
    else
        resized();
    repaint();
}

// Gives both ends in panel coordinates. An end whose box and pin are found takes the pin's centre;
// otherwise it keeps its last point, which is how a loose end stays where the mouse put it.
void ConnectorComponent::getPoints(float& x1, float& y1, float& x2, float& y2) const
{
    x1 = lastInputX;
    y1 = lastInputY;
    x2 = lastOutputX;
    y2 = lastOutputY;
    auto* panel = getPanel();
    if (panel == nullptr)
        return;
    if (auto* box = panel->getComponentForFilter(sourceFilterID))
        if (auto* pin = box->findPin(sourceFilterChannel, false))
        {
            const auto c = panel->getLocalPoint(pin, pin->getLocalBounds().getCentre()).toFloat();
            x1 = c.x;
            y1 = c.y;
        }
    if (auto* box = panel->getComponentForFilter(destFilterID))
        if (auto* pin = box->findPin(destFilterChannel, true))
        {
            const auto c = panel->getLocalPoint(pin, pin->getLocalBounds().getCentre()).toFloat();
            x2 = c.x;
            y2 = c.y;
        }
}

// Remembers the current ends, then builds the visible shape and the hit shape in the wire's own
// coordinates.
void ConnectorComponent::resized()
{
    float x1, y1, x2, y2;
    getPoints(x1, y1, x2, y2);
    lastInputX = x1;
    lastInputY = y1;
    lastOutputX = x2;
    lastOutputY = y2;
    x1 -= (float)getX();
    y1 -= (float)getY();
    x2 -= (float)getX();
    y2 -= (float)getY();

    linePath.clear();
    linePath.startNewSubPath(x1, y1);
    // Each control point shares its x with the nearer end, so the wire leaves and arrives
    // vertically: from (0, 0) to (60, 100) they are (0, 33) and (60, 66).
    linePath.cubicTo(x1, y1 + (y2 - y1) * 0.33f, x2, y1 + (y2 - y1) * 0.66f, x2, y2);
    juce::PathStrokeType wide(8.0f);
    // The hit shape is made first, while linePath is still the bare centre line; the next stroke
    // replaces it with its outline. At 8 pixels it is easier to press than the 2.5 drawn.
    wide.createStrokedPath(hitPath, linePath);
    juce::PathStrokeType stroke(2.5f);
    stroke.createStrokedPath(linePath, linePath);

    juce::Path arrow;
    // The triangle points right and is turned to the direction from source to destination. For a
    // wire straight down atan2 gives 0, so it turns by a quarter and points down; it then moves to
    // the midpoint.
    arrow.addTriangle(-4.0f, 5.0f, -4.0f, -5.0f, 4.0f, 0.0f);
    arrow.applyTransform(
        juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi - (float)std::atan2(x2 - x1, y2 - y1))
            .translated((x1 + x2) * 0.5f, (y1 + y2) * 0.5f));
    linePath.addPath(arrow);
    // Keeps the area where arrow and stroke overlap filled; the even-odd rule could leave holes
    // there.
    linePath.setUsingNonZeroWinding(true);
}

void ConnectorComponent::paint(juce::Graphics& g)
{
    const bool midi = sourceFilterChannel == midiChannel || destFilterChannel == midiChannel;
    g.setColour(midi ? juce::Colours::red : juce::Colours::green);
    g.fillPath(linePath);
}

bool ConnectorComponent::hitTest(int x, int y)
{
    if (!hitPath.contains((float)x, (float)y))
        return false;
    float x1, y1, x2, y2;
    getPoints(x1, y1, x2, y2);
    // The ends are in panel coordinates, so the point is moved there before measuring. Presses
    // within 7 pixels of an end are left to the pin below.
    const juce::Point<float> p((float)(x + getX()), (float)(y + getY()));
    return p.getDistanceFrom({x1, y1}) > 7.0f && p.getDistanceFrom({x2, y2}) > 7.0f;
}

void ConnectorComponent::mouseDown(const juce::MouseEvent&) { dragging = false; }

void ConnectorComponent::mouseDrag(const juce::MouseEvent& e)
{
    auto* panel = getPanel();
    if (panel == nullptr)
        return;
    if (dragging)
    {
        panel->dragConnector(e);
        return;
    }
    if (!e.mouseWasDraggedSinceMouseDown())
        return;
    dragging = true;
    // The connection leaves the graph as soon as the drag begins, so a drop on empty space removes
    // it for good, and a drop on its old pin asks for it again.
    graph.removeConnection(sourceFilterID, sourceFilterChannel, destFilterID, destFilterChannel);
    float x1, y1, x2, y2;
    getPoints(x1, y1, x2, y2);
    const auto p = e.getEventRelativeTo(panel).position;
    // The end nearer the mouse comes loose. With ends at (100, 50) and (100, 250) and the mouse at
    // (100, 90), the distances are 40 and 160, so the source end is freed.
    const bool nearerStart = p.getDistanceFrom({x1, y1}) < p.getDistanceFrom({x2, y2});
    if (nearerStart)
        panel->beginConnectorDrag(FilterGraph::NodeID(), sourceFilterChannel, destFilterID, destFilterChannel, e);
    else
        panel->beginConnectorDrag(sourceFilterID, sourceFilterChannel, FilterGraph::NodeID(), destFilterChannel, e);
}

void ConnectorComponent::mouseUp(const juce::MouseEvent& e)
{
    if (dragging)
        if (auto* panel = getPanel())
            panel->endDraggingConnector(e);
}

// -- tooltip strip ------------------------------------------------------------------------

TooltipBar::TooltipBar() { startTimer(100); }

void TooltipBar::paint(juce::Graphics& g)
{
    g.setFont(juce::Font((float)getHeight() * 0.7f, juce::Font::bold));
    g.setColour(juce::Colours::black);
    g.drawFittedText(tip, 10, 0, getWidth() - 12, getHeight(), juce::Justification::centredLeft, 1, 0.7f);
}

// Polls ten times a second, so components need not report to the bar. With nothing under the
// mouse, a component without tooltips, a button held down or a modal block, the text becomes
// empty; it repaints only on a change.
void TooltipBar::timerCallback()
{
    juce::String newTip;
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (auto* client = dynamic_cast<juce::TooltipClient*>(under))
        if (!juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() &&
            !under->isCurrentlyBlockedByAnotherModalComponent())
            newTip = client->getTooltip();
    if (newTip != tip)
    {
        tip = newTip;
        repaint();
    }
}
