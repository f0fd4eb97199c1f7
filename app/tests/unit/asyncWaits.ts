// The screens' tests wait for what a screen shows with the DOM library's
// waits (`waitFor`, `findBy…`), whose default gives up after one second. A
// screen's first showing loads its code, and on a machine loaded to four
// times its cores that alone takes several seconds: the waits are hang
// guards far above a quiet machine's time, not speeds.
import { configure } from '@testing-library/dom';

configure({ asyncUtilTimeout: 120_000 });
