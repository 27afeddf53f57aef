#!/usr/bin/python3
"""Walks the web report server's road in headless Chromium: the welcome
page, the language page, the English log-in page, the main menu and the
log-out. Arguments: the server's base address and a log-on word.
Exits 0 when every page is the one expected, else prints why and exits 1."""
import json
import shutil
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select


def wait_for(driver, text, what):
    """The page holds the text within 20 s (a click loads the next page)."""
    end = time.time() + 20
    while time.time() < end:
        try:
            if text in driver.page_source:
                return
        except StaleElementReferenceException:
            pass
        time.sleep(0.1)
    raise AssertionError(what)


def submit(driver):
    """Clicks the page's first submit button; the welcome page reloads
    itself every 5 s, so a button found just before a reload is looked up
    again."""
    for _ in range(5):
        try:
            driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
            return
        except StaleElementReferenceException:
            time.sleep(0.2)
    raise AssertionError("no submit button to click")


def start_browser():
    """Headless Chromium through chromium-driver on a fresh profile of its
    own, quiet towards the network; quit_browser removes the profile."""
    profile = tempfile.mkdtemp(prefix="ovira-chromium-")
    options = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
              "--user-data-dir=" + profile):
        options.add_argument(a)
    try:
        return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options), profile
    except Exception:
        shutil.rmtree(profile, ignore_errors=True)
        raise


def quit_browser(driver, profile):
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def write_findings(findings_file, findings):
    """What a road saw, as JSON for the test that started it."""
    with open(findings_file, "w", encoding="utf-8") as out:
        json.dump(findings, out, ensure_ascii=False)


def log_in_english(driver, word):
    """From the English log-in page to the main menu with a level log-on
    word, typed into both boxes as "@word"."""
    wait_for(driver, "Please insert User and Password", "English log-in page")
    for name in ("LOGIN", "PASSWORD"):
        box = driver.find_element(By.NAME, name)
        box.clear()
        box.send_keys("@" + word)
    submit(driver)
    wait_for(driver, "Please select menu for do report", "main menu")


def main():
    base, word = sys.argv[1], sys.argv[2]
    driver, profile = start_browser()
    try:
        driver.get(base + "/")
        wait_for(driver, "Welcome to - Ovira System Web Service", "welcome page")
        submit(driver)
        # Language mode "0": the browser chooses.
        wait_for(driver, "Select language for Report", "language page")
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("English Report")
        submit(driver)
        log_in_english(driver, word)
        assert word not in driver.current_url, "the word stands in the address"
        key = driver.find_element(By.NAME, "LOGINUSER").get_attribute("value")
        assert len(key) == 32, "session key"
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("Log Out")
        submit(driver)
        wait_for(driver, "Select language for Report", "start page after the log-out")
    except Exception as e:  # pylint: disable=broad-except
        print("browser road failed at:", e, "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        quit_browser(driver, profile)
    return 0


if __name__ == "__main__":
    sys.exit(main())
