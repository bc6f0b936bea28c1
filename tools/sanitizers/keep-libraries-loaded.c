/* Preloaded into the sanitizer test runs: dlclose does nothing, so every shared library stays
 * mapped until the process ends. Mesa's drivers are unloaded at SDL_Quit/eglTerminate while
 * their globals still point at blocks they allocated; once unmapped, LeakSanitizer can no
 * longer see those pointers and reports the blocks as leaks from "<unknown module>". Kept
 * loaded, the blocks are reachable, the stacks symbolize, and a real leak still shows. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
