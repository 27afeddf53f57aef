#!/usr/bin/python3
"""Opens pages in headless Chromium and writes, for each, what the browser
would send for every entry of the page's MENU list: the entry's value as
the browser derives it, with the entry's shown text beside it.
Arguments: the JSON file for the findings, then the pages' addresses, opened
in the order given (each page may depend on the one before it, as a road
through the server does).
Writes a list with one list of [text, value] pairs per page and exits 0;
exits 1 when a page has no MENU list."""
import sys

from browser_log_in import quit_browser, start_browser, wait_for, write_findings


def main():
    findings_file, addresses = sys.argv[1], sys.argv[2:]
    driver, profile = start_browser()
    findings = []
    try:
        for address in addresses:
            driver.get(address)
            wait_for(driver, "</select>", "a page with a list: " + address)
            findings.append(driver.execute_script(
                "return Array.from(document.getElementsByName('MENU')[0].options)"
                ".map(o => [o.text, o.value]);"))
    except Exception as e:  # pylint: disable=broad-except
        print("browser list values failed at:", repr(e), "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        quit_browser(driver, profile)
    write_findings(findings_file, findings)
    return 0


if __name__ == "__main__":
    sys.exit(main())
