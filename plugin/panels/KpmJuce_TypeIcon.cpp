/*
 * Draws the effects of a catalog page and turns mouse events over them into selection, drag and
 * double-click calls. LoadPageInfo fills the info records for name, picture and explanation, and
 * the drawing methods read their rectangles, fonts and texts from there. The normal icon opens a
 * TypeLib by its key for a draw, while the thumbnail composes picture and name once and keeps the
 * result in the FlyWeight cache. A drag runs from the first accepted mouseDrag to mouseUp, with
 * the drag picture held between the two. The thumbnail's DrawGrp has to run before its outline or
 * drag picture is wanted, because it records the owner they use.
 */
#include "KpmJuce_TypeIcon.h"

#include "FlyWeight.h"
#include "KpmJuce_Page.h"
#include "LayoutArea.h"
#include "graph/TypeLib.h"

int KpmJuce_TypeIcon_Thumbnail::m_nCount = 0;

namespace
{
// A size of 0 stands for the default of 14. The scale multiplies the height computed from the
// size, not the size itself.
juce::Font fontOf(const KpmJuce_FontAttribute& f, float scale = 1.0f)
{
    const int size = f.size == 0 ? 14 : f.size;
    return KpmJuce_Font(f.family, KpmJuce_FontHeight(size) * scale);
}

// Rectangles from the file may have any size: a negative side draws
// nothing.
bool drawable(const juce::Rectangle<int>& r) { return r.getWidth() > 0 && r.getHeight() > 0; }

// A copy of the picture at half opacity, as the drag image.
juce::Image halfTransparent(const juce::Image& source)
{
    // convertedToFormat hands back the same shared pixels when the picture is ARGB already, so
    // createCopy is needed: without it the fade would also hit the cached thumbnail that dragImage
    // refers to.
    auto copy = source.convertedToFormat(juce::Image::ARGB).createCopy();
    copy.multiplyAllAlphas(0.5f);
    return copy;
}
} // namespace

juce::String KpmJuce_CatalogCache::pageNode(int pageIndex) { return "Catalog/Page" + juce::String(pageIndex); }

KpmJuce_TypeIcon::KpmJuce_TypeIcon(int itemIndex, SectionCatalogClkListner* clickListener)
    : index(itemIndex)
    , listener(clickListener)
{
    setInterceptsMouseClicks(true, false);
}

KpmJuce_TypeIcon::~KpmJuce_TypeIcon() = default;

KpmJuce_TypeIconInfo* KpmJuce_TypeIcon::GetInfo(int f) { return f >= 0 && f <= 2 ? &info[f] : nullptr; }

// Reads field f into a temporary item and takes it over only if its element is present, so a
// missing element leaves the earlier values in place. The null target for an f outside 0 to 2 also
// keeps read.info[f] within its array.
void KpmJuce_TypeIcon::LoadPageInfo(const juce::XmlElement* item, int f)
{
    KpmJuce_CatalogItem read;
    read.Load(item, f);
    auto* target = GetInfo(f);
    if (target == nullptr || item == nullptr ||
        item->getChildByName(f == 0   ? "name"
                             : f == 1 ? "grp-target"
                                      : "explanation") == nullptr)
        return;
    *target = read.info[f];
    if (f == iconGrp)
        savedBounds = target->rect;
}

void KpmJuce_TypeIcon::mouseEnter(const juce::MouseEvent&)
{
    if (auto* page = dynamic_cast<KpmJuce_Page*>(getParentComponent()))
        page->SetSelectedItem(this);
}

void KpmJuce_TypeIcon::mouseExit(const juce::MouseEvent&)
{
    // Another icon may have been selected by its own mouseEnter already; only a selection that is
    // still this icon is cleared.
    if (auto* page = dynamic_cast<KpmJuce_Page*>(getParentComponent()))
        if (page->GetSelectedItem() == this)
            page->SetSelectedItem(nullptr);
    ForceUpdateMouseCursor(KCursors::curStandard);
}

void KpmJuce_TypeIcon::ForceUpdateMouseCursor(int type) { forceCursorInLayoutBounds(*this, cursorInside, type); }

// The first drag event the listener accepts starts the drag; later ones only refresh the cursor.
// While CanItemDrag refuses, dragging stays false and the next event asks again.
void KpmJuce_TypeIcon::mouseDrag(const juce::MouseEvent&)
{
    if (!dragging)
    {
        if (listener == nullptr || !listener->CanItemDrag())
            return;
        dragging = true;
        LoadDraggedImage();
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
        {
            listener->ExecStartDrag();
            // The key has to be in the description before startDragging, since drop targets
            // identify the effect by it.
            description = GetKey();
            cursorType = KCursors::curNoDrag;
            // With no valid picture JUCE makes the drag image itself from a snapshot of this
            // component.
            if (dragImage.isValid())
                container->startDragging(dragDescription, this, juce::ScaledImage(halfTransparent(dragImage)), false);
            else
                container->startDragging(dragDescription, this, juce::ScaledImage(), true);
        }
        savedBounds = getBounds();
    }
    else
        ForceUpdateMouseCursor(cursorType);
    repaint();
}

// Does nothing after a plain click. The flag and the picture are cleared before the listener is
// told, and a listener that is a component gets the position in its own coordinates.
void KpmJuce_TypeIcon::mouseUp(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    dragging = false;
    UnloadDraggedImage();
    if (listener != nullptr)
    {
        auto* target = dynamic_cast<juce::Component*>(listener);
        listener->ExecEndDrag(target != nullptr ? e.getEventRelativeTo(target) : e);
    }
    ForceUpdateMouseCursor(KCursors::curStandard);
}

//==============================================================================
KpmJuce_TypeIcon_Normal::KpmJuce_TypeIcon_Normal(int index, SectionCatalogClkListner* listener)
    : KpmJuce_TypeIcon(index, listener)
{
}

KpmJuce_TypeIcon_Normal::~KpmJuce_TypeIcon_Normal() = default;

// The stored width and height serve as right and bottom edges here: x 10, y 40, width 110, height
// 60 give a box at (7, 22) of 100 by 20. The colour is the one the caller has set on g.
void KpmJuce_TypeIcon_Normal::DrawName(juce::Graphics& g, const juce::Rectangle<int>&)
{
    const auto& n = info[iconName];
    const juce::Rectangle<int> box(n.rect.getX() - 3, n.rect.getY() - 18, n.rect.getWidth() - n.rect.getX(),
                                   n.rect.getHeight() - n.rect.getY());
    if (!drawable(box) || n.text.isEmpty())
        return;
    g.setFont(fontOf(n.font).withHorizontalScale(0.925f));
    g.drawText(n.text, box, juce::Justification::topLeft, false);
}

void KpmJuce_TypeIcon_Normal::DrawGrp(juce::Graphics& g, const juce::Rectangle<int>&, ItemOwner* owner)
{
    if (owner == nullptr || GetKey().isEmpty())
        return;
    // The thumbnail belongs to lib, so it is drawn while lib is in scope.
    TypeLib lib(GetKey(), owner, false, true);
    if (const auto* thumb = lib.getThumb())
        g.drawImageAt(*thumb, GetGrpX(), GetGrpY() - 18);
}

// Here width and height are real sizes: x 20, y 100, width 200, height 60 give a box at (22, 82)
// of 190 by 60, filled with up to ten lines.
void KpmJuce_TypeIcon_Normal::DrawExplane(juce::Graphics& g, const juce::Rectangle<int>&)
{
    const auto& x = info[iconExplane];
    const juce::Rectangle<int> box(x.rect.getX() + 2, x.rect.getY() - 18, x.rect.getWidth() - 10, x.rect.getHeight());
    if (!drawable(box) || x.text.isEmpty())
        return;
    g.setFont(fontOf(x.font));
    g.drawFittedText(x.text, box, juce::Justification::topLeft, 10, 0.925f);
}

// The shift of 18 matches the one in DrawName, DrawGrp and DrawExplane; all four must change
// together or the highlight misses the picture.
juce::Rectangle<int> KpmJuce_TypeIcon_Normal::GetOutlineArea() { return info[iconGrp].rect.translated(0, -18); }

void KpmJuce_TypeIcon_Normal::DrawOutline(juce::Graphics& g)
{
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillRect(GetOutlineArea());
}

void KpmJuce_TypeIcon_Normal::LoadDraggedImage()
{
    if (dragLib == nullptr && GetKey().isNotEmpty())
        // No controller: the picture alone, without the module's audio part.
        dragLib = std::make_unique<TypeLib>(GetKey(), nullptr, false, true);
    const auto* thumb = dragLib != nullptr ? dragLib->getThumb() : nullptr;
    dragImage = thumb != nullptr ? *thumb : juce::Image();
}

void KpmJuce_TypeIcon_Normal::UnloadDraggedImage()
{
    dragImage = {};
    dragLib.reset();
}

//==============================================================================
juce::String KpmJuce_TypeIcon_Thumbnail::CacheName(int serial)
{
    // Serial 12 gives "Catalog/Page/Thumbnail12".
    return juce::String(KpmJuce_CatalogCache::thumbnails) + juce::String(serial);
}

// A name too long for one line gets up to two, in a box that starts 6 lower and has half the
// height: 80 by 40 at y 0 becomes 80 by 20 at y 6.
void KpmJuce_TypeIcon_Thumbnail::drawThumbName(juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour) const
{
    const auto& text = info[iconName].text;
    if (!drawable(r) || text.isEmpty())
        return;
    g.setColour(colour);
    g.setFont(fontOf(nameFont, 0.95f).withHorizontalScale(0.95f));
    if (KpmJuce_ThumbnailNameOnOneLine(text.length(), nameFont.size, r.getWidth()))
        g.drawText(text, r, juce::Justification::centred, false);
    else
        g.drawFittedText(text, {r.getX(), r.getY() + 6, r.getWidth(), r.getHeight() / 2}, juce::Justification::centred,
                         2, 0.95f);
}

const juce::Image* KpmJuce_TypeIcon_Thumbnail::GetPicture(ItemOwner* owner)
{
    const auto& target = info[iconGrp].rect;
    // Nothing to draw, and nothing to cache: a thumbnail without a picture.
    if (!drawable(target) || !drawable(pictureRect))
        return nullptr;
    auto* cache = FlyWeight::getInstance();
    auto* node = cache != nullptr ? cache->getAndRetainNode(KpmJuce_CatalogCache::thumbnails) : nullptr;
    if (node == nullptr)
        return nullptr;
    const auto name = CacheName(index);
    // A hit ignores owner: whoever asks first determines what the cached picture contains.
    if (auto* cached = node->getObj<juce::Image>(name))
        return cached;
    auto* image = new juce::Image(juce::Image::ARGB, target.getWidth() + 5, target.getHeight(), true);
    {
        // The inner block ends the graphics context, and with it all drawing, before the image is
        // cached and handed out.
        juce::Graphics g(*image);
        if (owner != nullptr && GetKey().isNotEmpty())
        {
            TypeLib lib(GetKey(), owner, false, true);
            if (const auto* thumb = lib.getThumb())
                g.drawImage(*thumb, pictureRect.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
        drawThumbName(g, nameRect, juce::Colours::white);
    }
    node->addObj<juce::Image>(name, image);
    return image;
}

void KpmJuce_TypeIcon_Thumbnail::DrawGrp(juce::Graphics& g, const juce::Rectangle<int>&, ItemOwner* owner)
{
    // DrawOutline and LoadDraggedImage receive no owner and use this one.
    pictureOwner = owner;
    if (const auto* picture = GetPicture(owner))
        g.drawImageAt(*picture, getX(), getY());
}

juce::Rectangle<int> KpmJuce_TypeIcon_Thumbnail::GetOutlineArea() { return info[iconGrp].rect.expanded(1); }

// The order matters: the translucent fill goes below, the picture covers it, and the black name
// lands on the white one inside the picture. nameRect is relative to the icon, hence the
// translation into page coordinates.
void KpmJuce_TypeIcon_Thumbnail::DrawOutline(juce::Graphics& g)
{
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillRect(GetOutlineArea());
    if (const auto* picture = GetPicture(pictureOwner))
        g.drawImageAt(*picture, getX(), getY());
    drawThumbName(g, nameRect.translated(getX(), getY()), juce::Colours::black);
}

void KpmJuce_TypeIcon_Thumbnail::LoadDraggedImage()
{
    const auto* picture = GetPicture(pictureOwner);
    dragImage = picture != nullptr ? *picture : juce::Image();
}

void KpmJuce_TypeIcon_Thumbnail::UnloadDraggedImage() { dragImage = {}; }

void KpmJuce_TypeIcon_Thumbnail::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (listener != nullptr)
        listener->ExecDblclk(this, e);
}
