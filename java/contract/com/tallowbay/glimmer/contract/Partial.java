package com.tallowbay.glimmer.contract;

/**
 * A bridge class of an older app: it has a playAd of another signature and none of the
 * other host methods, so every lookup of the game's calls fails on it.
 */
public final class Partial {
    public static int calls;

    private Partial() {}

    public static void playAd(long adType, long code) {
        calls++;
    }
}
