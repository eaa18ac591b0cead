package com.tallowbay.glimmer.Util;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the app's bridge class in the JNI contract test. It has the host methods
 * the game calls, with the app's names and signatures, and records each call as one line:
 * the method name and its arguments joined by U+001F. It declares the two native
 * callbacks as the app does, and has drivers that call them back the ways an app does:
 * on the caller's thread, or from a thread of its own (an ad SDK's).
 */
public final class Util {
    private static final char SEP = '\u001f';
    private static final List<String> calls = new ArrayList<>();

    private Util() {}

    private static synchronized void record(String... parts) {
        calls.add(String.join(String.valueOf(SEP), parts));
    }

    /** The calls recorded since the last take, oldest first. */
    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized int callCount() {
        return calls.size();
    }

    // ---- the host methods ----

    /** A label of "throw" makes the host fail, as a broken analytics SDK would. */
    public static void ossEvent(String eventId, String label, String value) {
        record("ossEvent", eventId, label, value);
        if ("throw".equals(label)) {
            throw new IllegalStateException("the analytics service failed");
        }
    }

    public static void ossLevel(int a, int b) {
        record("ossLevel", Integer.toString(a), Integer.toString(b));
    }

    public static void playAd(int adType, int code) {
        record("playAd", Integer.toString(adType), Integer.toString(code));
    }

    public static void hideAd(int adType, int code) {
        record("hideAd", Integer.toString(adType), Integer.toString(code));
    }

    public static void notifyBack(String title, String text) {
        record("notifyBack", title, text);
    }

    public static void goDdiscuss() {
        record("goDdiscuss");
    }

    // The device's language, as an app reports it (Locale.getDefault().toString()); the
    // test sets what it answers, a null included.
    public static String language = "pt_BR";

    public static String deviceLanguage() {
        return language;
    }

    // ---- the native callbacks, as the app declares them ----

    public static native void adCallback(int code, int adType);

    public static native void loginCallback();

    // ---- drivers ----

    public static void reportAd(int code, int adType) {
        adCallback(code, adType);
    }

    public static void reportAdFromThread(int code, int adType) throws InterruptedException {
        Thread sdk = new Thread(() -> adCallback(code, adType), "ad-sdk");
        sdk.start();
        sdk.join();
    }

    public static void reportLogin() {
        loginCallback();
    }
}
