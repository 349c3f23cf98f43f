# Product settings: the vendor's details shown by the contact box and the website opened from the title
# bar. The defaults are placeholders on reserved names; a vendor sets its own at configure time.
set(BRENX_VENDOR_NAME "Norvessa s.r.o." CACHE STRING "Vendor's company name")
set(BRENX_VENDOR_ADDRESS "Vzorová 1, 110 00 Praha 1" CACHE STRING "Vendor's postal address")
set(BRENX_VENDOR_ICO "00000000" CACHE STRING "Vendor's company identification number")
set(BRENX_VENDOR_DIC "CZ00000000" CACHE STRING "Vendor's VAT number")
set(BRENX_VENDOR_EMAIL "podpora@norvessa.example" CACHE STRING "Vendor's contact e-mail address")
set(BRENX_VENDOR_WEBSITE "https://www.norvessa.example/" CACHE STRING "Vendor's website address")
# The reverse-DNS name of the installed application: its desktop entry, icon and AppStream component.
set(BRENX_APP_ID "example.norvessa.brenx" CACHE STRING "Reverse-DNS name of the installed application")
