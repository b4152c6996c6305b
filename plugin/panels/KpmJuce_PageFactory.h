#pragma once

// Turn one page element of the catalog file into a page, its icons and its
// title information: one factory for normal pages, one for thumbnail pages.
#include "KpmJuce_Page.h"
#include "graph/TypeLib.h"

#include <memory>
#include <vector>

class KpmJuce_PageFactory
{
public:
    KpmJuce_PageFactory() = default;
    virtual ~KpmJuce_PageFactory();

    // Null for a null element. Reading a "header" replaces the remembered
    // title block, shared by every factory.
    virtual std::unique_ptr<KpmJuce_Page> CreatePage(const juce::XmlElement* element, const juce::Rectangle<int>& area);
    virtual std::vector<std::unique_ptr<KpmJuce_TypeIcon>> CreateIcons(const juce::XmlElement* element,
                                                                       SectionCatalogClkListner* listener) = 0;
    virtual std::unique_ptr<KpmJuce_PageInfo> CreatePageinfo(const juce::XmlElement* element) = 0;
    virtual juce::Image GetBackImg(const juce::XmlElement* element) = 0;
    virtual juce::Image GetBackLasterImg(const juce::XmlElement* element) = 0;
    const juce::Image& GetRingImg();

    // The title block of the latest page with a complete header.
    static const KpmJuce_PageInfo* GetRemembered() { return m_infoOrg.get(); }

protected:
    virtual bool isThumbnailFactory() const = 0;
    static void SetPageInfo(const juce::XmlElement* header);
    static std::unique_ptr<KpmJuce_PageInfo> m_infoOrg;

private:
    juce::Image ring;
};

class KpmJuce_NomalPageFactory : public KpmJuce_PageFactory
{
public:
    std::vector<std::unique_ptr<KpmJuce_TypeIcon>> CreateIcons(const juce::XmlElement* element,
                                                               SectionCatalogClkListner* listener) override;
    std::unique_ptr<KpmJuce_PageInfo> CreatePageinfo(const juce::XmlElement* element) override;
    juce::Image GetBackImg(const juce::XmlElement*) override;
    juce::Image GetBackLasterImg(const juce::XmlElement*) override;

protected:
    bool isThumbnailFactory() const override { return false; }
};

class KpmJuce_ThumbnailPageFactory : public KpmJuce_PageFactory
{
public:
    std::vector<std::unique_ptr<KpmJuce_TypeIcon>> CreateIcons(const juce::XmlElement* element,
                                                               SectionCatalogClkListner* listener) override;
    std::unique_ptr<KpmJuce_PageInfo> CreatePageinfo(const juce::XmlElement* element) override;
    juce::Image GetBackImg(const juce::XmlElement* element) override;
    juce::Image GetBackLasterImg(const juce::XmlElement* element) override;

    // The size of a thumbnail picture of a type; (0, 0) without one.
    std::function<juce::Point<int>(const juce::String& key)> pictureSize;

    // The page's 333 pixels narrowed by the tab strip.
    static constexpr int layoutWidth = 315;

protected:
    bool isThumbnailFactory() const override { return true; }

private:
    std::unique_ptr<KpmJuce_PageInfoThumbnail> current;
};
