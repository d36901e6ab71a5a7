// Names shared by the page (index.html), the game's script pieces (Browser.cpp, library_flockup.js)
// and SDL's, which the build's script compactor must keep as they are: it renames every other
// property of the generated script. A name used across that line goes here.
/** @type {Object} */
var flockupShared = {};
// set by the page, used by SDL and the page
flockupShared.audioContext;
// the page's: the data it downloaded, and what it is told
flockupShared.flockupData;
flockupShared.onFlockupStorage;
flockupShared.onFlockupEnded;
// the storage's state, read by the page and its test
flockupShared.flockupStoreReady;
flockupShared.flockupSavesHere;
flockupShared.flockupElsewhere;
flockupShared.flockupNoStorage;
flockupShared.flockupPersist;
flockupShared.flockupSaving;
flockupShared.flockupSaveAgain;
flockupShared.flockupSaveAborted;
flockupShared.flockupSaves;
// the drawing's size, which the page's test drives
flockupShared.flockupPixels;
flockupShared.current;
flockupShared.judging;
flockupShared.judge;
// the Web Locks API (one tab saves), newer than the compactor's own list of the browser's names
flockupShared.locks;
flockupShared.request;
flockupShared.ifAvailable;
