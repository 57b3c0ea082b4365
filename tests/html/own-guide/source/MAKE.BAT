ngc patterns.ngs threads.ngs device.ngs colours.ngs
ngml notes.lnk
