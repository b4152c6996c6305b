/*
 * Holds a copied floor as two parallel lists, the items and their routing states, plus the link of
 * the floor's input. Filling goes through _addItemAndState and emptying through clear, which pair
 * each retain with one release; chainEquals compares two such copies.
 */
#include "FxChain.h"

void FxChain::setInShieldInf(int nextEntry, int inJack, int shieldRoute)
{
    inNextEntry = nextEntry;
    inInJack = inJack;
    inShieldRoute = shieldRoute;
}

void FxChain::getInShieldInf(int& nextEntry, int& inJack, int& shieldRoute) const
{
    nextEntry = inNextEntry;
    inJack = inInJack;
    shieldRoute = inShieldRoute;
}

void FxChain::clear()
{
    for (int i = items.size(); --i >= 0;)
    {
        if (retainer != nullptr && items[i] != nullptr)
            retainer->release(items[i]);

        items.remove(i);
        states.remove(i);
    }

    patchChanged = false;
}

void FxChain::_addItemAndState(TypeUI* item, FxState* state)
{
    if (retainer != nullptr && item != nullptr)
        retainer->retain(item);

    items.add(item);
    // A missing state becomes a default one, so chainEquals can read states[i] without a null
    // check.
    states.add(state != nullptr ? state : new FxState());
}

// patchChanged takes no part in the comparison.
bool FxChain::chainEquals(const FxChain& other) const
{
    if (items.size() != other.items.size() || inNextEntry != other.inNextEntry || inInJack != other.inInJack ||
        inShieldRoute != other.inShieldRoute)
        return false;

    for (int i = 0; i < items.size(); ++i)
    {
        if (items[i] != other.items[i])
            return false;

        if (items[i] == nullptr)
            continue;

        const auto& a = states[i]->getRouting();
        const auto& b = other.states[i]->getRouting();

        for (size_t jack = 0; jack < 2; ++jack)
        {
            if (a.nextEntry[jack] != b.nextEntry[jack])
                return false;

            // An unconnected jack has next entry 0, and a leftover in-jack number on it must not
            // make two floors differ.
            if (a.nextEntry[jack] != 0 && a.nextInJack[jack] != b.nextInJack[jack])
                return false;

            // Only a wire that runs forward past the neighbour is drawn with
            // a shield route.
            if (a.nextEntry[jack] > i + 1 && a.shieldRoute[jack] != b.shieldRoute[jack])
                return false;
        }
    }

    return true;
}
