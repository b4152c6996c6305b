/*
 * Reads all pages from the catalog file once, then shows one at a time as a child component.
 * Painting and mouse events go to the current state object, and the listener methods here let it
 * turn pages, change category or switch the state. A page turn runs inside painting: each call
 * draws one frame and advances the animation, and the last one puts the new page in place and
 * returns to the normal state. While the stored patch is shown, the same drawing goes through an
 * off-screen image first.
 */
#include "SectionCatalog.h"

#include "ImgProcess.h"
#include "KpmEmbeddedArt.h"
#include "KpmJuce_PageFactory.h"
#include "graph/ItemOwner.h"
#include "graph/TypeLib.h"

namespace
{
// first and last are page indices, both included: the first tab covers pages 0 to 13 and the next
// one starts at 14.
struct TabSpec
{
    int y, first, last;
};
// The nine category tabs along the right edge, all at x 300, 18 x 42.
constexpr TabSpec kTabs[] = {{7, 0, 13},    {51, 14, 19},  {95, 20, 38},  {138, 39, 43}, {181, 44, 51},
                             {224, 52, 63}, {264, 64, 80}, {312, 81, 89}, {356, 90, 98}};
const juce::Rectangle<int> kPageArea{0, 0, 333, 424};
} // namespace

SectionCatalog::KpmJuce_PageUD::KpmJuce_PageUD(juce::Image picture)
    : juce::Button({})
    , image(std::move(picture))
{
    setWantsKeyboardFocus(false);
}

// Nothing is drawn while the button is held down, so whatever lies beneath shows as the pressed
// look. Without a valid picture the button is invisible but still takes clicks.
void SectionCatalog::KpmJuce_PageUD::paintButton(juce::Graphics& g, bool, bool down)
{
    if (!down && image.isValid())
        g.drawImage(image, 0, 0, 27, 31, 0, 0, image.getWidth(), image.getHeight());
}

// This is the button that goes back one page. The leading :: picks the global namespace with the
// embedded art, since the nested class of the same name would otherwise be found first.
SectionCatalog::KpmJuce_PageDown::KpmJuce_PageDown()
    : KpmJuce_PageUD(
          juce::ImageCache::getFromMemory(::KpmJuce_PageDown::cataLeft_png, ::KpmJuce_PageDown::cataLeft_pngSize))
{
}

SectionCatalog::KpmJuce_PageUp::KpmJuce_PageUp()
    : KpmJuce_PageUD(
          juce::ImageCache::getFromMemory(::KpmJuce_PageUp::cataRight_png, ::KpmJuce_PageUp::cataRight_pngSize))
{
}

SectionCatalog::SectionCatalog(EditorEngineIF* engine)
    : SectionCatalog(engine, juce::File())
{
}

SectionCatalog::SectionCatalog(EditorEngineIF* engine, const juce::File& catalogFile)
    : KPMComponent(engine)
{
    setWantsKeyboardFocus(true);
    ReadPages(catalogFile == juce::File() ? std::make_unique<KpmJuce_CatalogXml>()
                                          : std::make_unique<KpmJuce_CatalogXml>(catalogFile));

    previousButton = std::make_unique<KpmJuce_PageDown>();
    nextButton = std::make_unique<KpmJuce_PageUp>();
    previousButton->setBounds(234, 353, 26, 30);
    nextButton->setBounds(266, 353, 26, 30);
    // The panel listens twice: as button listener for the clicks, and as mouse listener so that
    // events over the buttons also reach the state object. Those events carry the button's
    // coordinates, so handlers must convert them. addChildComponent leaves both buttons hidden.
    for (juce::Button* b : {(juce::Button*)previousButton.get(), (juce::Button*)nextButton.get()})
    {
        b->addListener(this);
        b->addMouseListener(this, false);
        addChildComponent(*b);
    }
    for (int i = 0; i < 9; ++i)
        tabs.emplace_back(i, kTabs[i].first, kTabs[i].last, juce::Rectangle<int>(300, kTabs[i].y, 18, 42));
    // Taken only after the loop, since emplace_back can move the tabs and leave earlier pointers
    // dangling. For the same reason tabs must not grow later.
    currentTab = &tabs.front();

    ChangeState(stateNormal);
    ChangePageDirect(0, false);
}

SectionCatalog::~SectionCatalog()
{
    // The timer goes first so that no callback arrives during the teardown. Children are detached
    // while their objects still exist, and the pages go before the reader whose elements they were
    // built from.
    stopTimer();
    animation.reset();
    if (currentPage != nullptr)
        removeChildComponent(currentPage);
    removeAllChildren();
    pages.clear();
    reader.reset();
}

ItemOwner* SectionCatalog::owner() const { return dynamic_cast<ItemOwner*>(controller); }

void SectionCatalog::ReadPages(std::unique_ptr<KpmJuce_CatalogXml> newReader)
{
    if (reader == nullptr)
        reader = std::move(newReader);
    pages.clear();
    KpmJuce_NomalPageFactory normal;
    KpmJuce_ThumbnailPageFactory thumbnail;
    auto* engineOwner = owner();
    // Tells the thumbnail factory the size of an effect's picture, or 0 x 0 without an owner, a
    // key or a picture. The size is copied out while lib is still in scope.
    thumbnail.pictureSize = [engineOwner](const juce::String& key)
    {
        if (engineOwner == nullptr || key.isEmpty())
            return juce::Point<int>();
        TypeLib lib(key, engineOwner, false, true);
        const auto* thumb = lib.getThumb();
        return thumb != nullptr ? juce::Point<int>(thumb->getWidth(), thumb->getHeight()) : juce::Point<int>();
    };
    for (auto* element = reader->FirstPage(); element != nullptr; element = reader->NextPage())
    {
        KpmJuce_PageFactory& factory = reader->IsCurrentPageThumbnail() ? (KpmJuce_PageFactory&)thumbnail : normal;
        auto page = factory.CreatePage(element, kPageArea);
        if (page == nullptr)
            continue;
        // The page ends at x 300, where the tabs begin, so presses on the tabs reach the panel and
        // not the page.
        page->setBounds(0, 0, 300, 424);
        page->SetPageInfo(factory.CreatePageinfo(element));
        page->SetIcons(factory.CreateIcons(element, this));
        page->CreatePage(factory.GetBackImg(element), factory.GetBackLasterImg(element), factory.GetRingImg(),
                         engineOwner);
        pages.push_back(std::move(page));
    }
}

void SectionCatalog::ChangeState(PAGE_STATE s)
{
    // The objects are created on the first call, in the order of the PAGE_STATE values, because
    // the value is the index: statePageDrag is 3 and picks the fourth object. A change only swaps
    // the pointer, so a state stays alive when its own handler causes the change.
    if (states.empty())
    {
        states.push_back(std::make_unique<KpmJuce_CatalogState_Normal>(this));
        states.push_back(std::make_unique<KpmJuce_CatalogState_AnimePrev>(this));
        states.push_back(std::make_unique<KpmJuce_CatalogState_AnimeNext>(this));
        states.push_back(std::make_unique<KpmJuce_CatalogState_PageDrag>(this));
        states.push_back(std::make_unique<KpmJuce_CatalogState_ItemDrag>(this));
    }
    stateId = s;
    currentState = states[(size_t)s].get();
}

const juce::String* SectionCatalog::GetModuleName(const juce::String& key) const
{
    for (const auto& page : pages)
        if (!page->IsThumbnail())
            if (const auto* name = page->SearchItemName(key))
                return name;
    return nullptr;
}

// Compares the index each page carries, not its position in the vector. Returns null when no page
// carries n.
KpmJuce_Page* SectionCatalog::pageWithIndex(int n) const
{
    for (const auto& page : pages)
        if (page->GetPageIndex() == n)
            return page.get();
    return nullptr;
}

// Starts an animated turn; the current page changes only when the animation ends. From page 5, n =
// 2 gives direction 0 and count 3. True means that n is in range, even if it is the current page
// or no turn starts.
bool SectionCatalog::ChangePage(int n)
{
    if (n < 0 || n >= (int)pages.size())
        return false;
    const int c = GetCurrentPageIndex();
    if (n < c)
        SetPageAnimation(0, c - n);
    else if (n > c)
        SetPageAnimation(1, n - c);
    return true;
}

void SectionCatalog::ChangePageDirect(int n, bool showButtons)
{
    auto* page = n >= 0 && n < (int)pages.size() ? pageWithIndex(n) : nullptr;
    if (page == nullptr)
        return;
    if (currentPage != nullptr)
        removeChildComponent(currentPage);
    currentPage = page;
    // Position 0 puts the page behind the other children, so the page buttons stay on top of it.
    addAndMakeVisible(*currentPage, 0);
    SetVisiblePageButton(showButtons);
}

void SectionCatalog::ChangeCategory(KpmJuce_CategoryTab* tab)
{
    // A tab does nothing while its first page is shown, but goes back to it from a later page: on
    // page 5 the first tab returns to page 0.
    if (tab == nullptr || (currentPage != nullptr && currentPage->GetPageIndex() == tab->firstPage))
        return;
    currentTab = tab;
    ChangePageDirect(tab->firstPage, true);
    ChangeState(stateNormal);
    repaint();
}

// Hides the button that would lead past an end: with 99 pages, the next button is hidden on page
// 98.
void SectionCatalog::SetVisiblePageButton(bool show)
{
    const int c = currentPage != nullptr ? currentPage->GetPageIndex() : 0;
    previousButton->setVisible(show && currentPage != nullptr && c != 0);
    nextButton->setVisible(show && currentPage != nullptr && c != (int)pages.size() - 1);
}

void SectionCatalog::DrawFromSurface(juce::Graphics& g)
{
    if (currentPage != nullptr)
        currentPage->Draw(g);
}

void SectionCatalog::DrawSelectedOutline(juce::Graphics& g)
{
    if (!IsOriginal() && currentPage != nullptr)
        currentPage->DrawSelectedOutline(g);
}

// Goes through screen coordinates because the event may come from the panel or from a button. A
// hidden button does not count. pageButtonPressed stays set until mouseUp.
bool SectionCatalog::CheckUPButtonClicked(const juce::MouseEvent& e)
{
    const auto at = getLocalPoint(nullptr, e.getScreenPosition());
    for (juce::Button* b : {(juce::Button*)previousButton.get(), (juce::Button*)nextButton.get()})
        if (b->isVisible() && b->getBounds().contains(at))
        {
            pageButtonPressed = true;
            return true;
        }
    return false;
}

bool SectionCatalog::CheckCategoryTabsClicked(const juce::MouseEvent& e)
{
    // Tests the point where the press began. A tab's bottom edge is excluded: the first one covers
    // y 7 to 48, and a press at 49 or 50 hits no tab.
    const auto at = e.getEventRelativeTo(this).getMouseDownPosition().toFloat();
    for (auto& tab : tabs)
        if (tab.CheckArea(at))
        {
            ChangeCategory(&tab);
            return true;
        }
    return false;
}

bool SectionCatalog::CheckPageClicked(const juce::MouseEvent&)
{
    ChangeState(statePageDrag);
    return true;
}

bool SectionCatalog::IsOriginal() { return getCurOrg() == curOrgOriginal; }

void SectionCatalog::ChangePageByDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent&)
{
    auto* thumb = dynamic_cast<KpmJuce_TypeIcon_Thumbnail*>(icon);
    if (currentPage != nullptr && currentPage->IsThumbnail() && thumb != nullptr)
        ChangePage(thumb->targetPage);
}

// Both page buttons count by their bounds, even while they are hidden.
bool SectionCatalog::IsNotCursorOnChildren(const juce::MouseEvent& e)
{
    if (currentPage == nullptr)
        return false;
    const auto at = e.getEventRelativeTo(this).getPosition();
    if (currentPage->ContainsItems(at.x, at.y))
        return false;
    return !previousButton->getBounds().contains(at) && !nextButton->getBounds().contains(at);
}

void SectionCatalog::SetPageAnimation(int direction, int count)
{
    if (currentPage == nullptr)
        return;
    const int c = currentPage->GetPageIndex();
    if ((direction == 0 && c == 0) || (direction == 1 && c == (int)pages.size() - 1))
        return;
    if (animation == nullptr)
        animation = std::make_unique<KpmJuce_CatalogAnimation>(this, c, (int)pages.size());
    if (!animation->CanAnimate(direction, count))
        return;
    // The page component would cover the frames that the panel paints itself, so it is taken out
    // here. ChangePageDirect adds the new page at the end of the turn.
    removeChildComponent(currentPage);
    previousButton->setVisible(false);
    nextButton->setVisible(false);
    animation->SetAnimate(direction, count);
    ChangeState(direction == 0 ? stateAnimePrev : stateAnimeNext);
}

void SectionCatalog::StepAnimation()
{
    if (animation == nullptr)
        return;
    juce::Image scratch(juce::Image::ARGB, 1, 1, true);
    juce::Graphics g(scratch);
    DrawPageAnimation(g);
}

void SectionCatalog::DrawPageAnimation(juce::Graphics& g)
{
    if (animation == nullptr)
        return;
    const auto& frame = animation->CreateAnimeSurface(
        [this](int index) -> const juce::Image*
        {
            auto* page = pageWithIndex(index);
            return page != nullptr ? page->GetImage() : nullptr;
        });
    g.drawImageAt(frame, 0, 0);
    animation->UpdateAnimeSteps();
    if (!animation->IsAnimationStepEmpty())
        return;
    // The target must be read before reset destroys the animation. The next turn then builds a
    // fresh one from the new page. The timer asks for a single repaint once this paint call is
    // over.
    const int final = animation->GetNewPage();
    ChangeState(stateNormal);
    ChangePageDirect(final, true);
    animation.reset();
    startTimer(10);
}

void SectionCatalog::timerCallback()
{
    repaint();
    stopTimer();
}

void SectionCatalog::ExecDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e)
{
    if (!IsOriginal() && currentState != nullptr)
        currentState->OnMouseDblClick(icon, e);
}

bool SectionCatalog::CanItemDrag() { return !IsOriginal() && stateId == stateNormal; }

void SectionCatalog::ExecStartDrag()
{
    ChangeState(stateItemDrag);
    SetVisiblePageButton(false);
    if (currentPage != nullptr)
        currentPage->SetSelectedItem(nullptr);
}

// The page buttons come back only if the drag ends over the page's items; otherwise they stay
// hidden.
void SectionCatalog::ExecEndDrag(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (currentPage != nullptr && currentPage->ContainsItems(at.x, at.y))
        SetVisiblePageButton(true);
    ChangeState(stateNormal);
}

// ChangePage rejects -1 and an index equal to the page count, so the ends need no check here.
void SectionCatalog::buttonClicked(juce::Button* button)
{
    if (button == previousButton.get())
        ChangePage(GetCurrentPageIndex() - 1);
    else if (button == nextButton.get())
        ChangePage(GetCurrentPageIndex() + 1);
}

void SectionCatalog::resized()
{
    surface = juce::Image(juce::Image::ARGB, std::max(1, getWidth()), std::max(1, getHeight()), true);
}

void SectionCatalog::paint(juce::Graphics& g)
{
    if (currentState == nullptr)
        return;
    if (!IsOriginal())
    {
        currentState->OnPaint(g);
        return;
    }
    // The stored patch is shown: the catalog in sepia.
    if (!surface.isValid())
        resized();
    surface.clear(surface.getBounds());
    {
        // This Graphics must be gone before the pixels are changed below, hence the inner block.
        juce::Graphics sg(surface);
        currentState->OnPaint(sg);
    }
    ImgProcess::ApplyColorMatrixARGB(surface, 0, 0, surface.getWidth(), surface.getHeight(), ImgProcess::imgProcSepia);
    g.drawImageAt(surface, 0, 0);
}

void SectionCatalog::mouseDown(const juce::MouseEvent& e)
{
    if (currentState != nullptr)
        currentState->OnMouseClick(e);
}

void SectionCatalog::mouseUp(const juce::MouseEvent& e)
{
    if (currentState != nullptr)
        currentState->OnMouseUp(e);
    // Cleared only after the state has handled the release, so that it can still ask
    // IsUPButtonClicked.
    pageButtonPressed = false;
}

void SectionCatalog::mouseDrag(const juce::MouseEvent& e)
{
    if (currentState != nullptr)
        currentState->OnMouseDrag(e);
}

void SectionCatalog::mouseEnter(const juce::MouseEvent& e)
{
    if (currentState != nullptr)
        currentState->OnMouseEnter(e);
}

void SectionCatalog::mouseExit(const juce::MouseEvent& e)
{
    if (currentState != nullptr)
        currentState->OnMouseExit(e);
}

void SectionCatalog::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (currentState != nullptr)
        currentState->OnMouseWheel(e, wheel.deltaX, wheel.deltaY);
}
